#ifndef VX_COMMON_FIDO_ADDRESS_H_
#define VX_COMMON_FIDO_ADDRESS_H_

#include <cstdint>

namespace vx {

/// A FidoNet address; each part a signed 16-bit number in files.
struct FidoAddress {
  std::int16_t zone = 0, net = 0, node = 0, point = 0;

  friend bool operator==(const FidoAddress&, const FidoAddress&) = default;
};

}  // namespace vx

#endif  // VX_COMMON_FIDO_ADDRESS_H_
