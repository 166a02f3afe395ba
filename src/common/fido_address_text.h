#ifndef VX_NOTIFY_FIDO_ADDRESS_TEXT_H_
#define VX_NOTIFY_FIDO_ADDRESS_TEXT_H_

#include <string>
#include <string_view>

#include "common/fido_address.h"

namespace vx {

/// Reads zone:net/node[.point]; a part that is missing, empty or not a
/// number is 0 (wildcard runs use those zeros), a number keeps its low 16 bits.
FidoAddress ParseAddress(std::string_view text);

/// zone:net/node, then ".point" only when the point is not 0.
std::string AddrToStr(const FidoAddress& address);

/// zone:net/node.point with the point always shown.
std::string AddressWithPoint(const FidoAddress& address);

/// zone:net/node, no point.
std::string AddressWithoutPoint(const FidoAddress& address);

}  // namespace vx

#endif  // VX_NOTIFY_FIDO_ADDRESS_TEXT_H_
