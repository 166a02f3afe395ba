#ifndef VX_TESTING_CONFIG_RA_WRITER_H_
#define VX_TESTING_CONFIG_RA_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/fido_address.h"
#include "formats/config_ra.h"

namespace vx::testing {

/// Readable values of the BBS's CONFIG.RA (the part the converter reads;
/// the rest of the file is zeros).
struct ConfigRa {
  std::uint8_t major = 2, minor = 2;
  /// Address table entries from 0; at most 10, the rest are 0:0/0.0.
  std::vector<FidoAddress> addresses;
  /// Length of the file; the real one is longer than the part read.
  std::size_t size = config_ra::kSize;

  std::vector<std::uint8_t> Bytes() const;
};

}  // namespace vx::testing

#endif  // VX_TESTING_CONFIG_RA_WRITER_H_
