#ifndef VX_FORMATS_CONFIG_RA_H_
#define VX_FORMATS_CONFIG_RA_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

namespace vx {

/// The start of CONFIG.RA, the BBS's system file: the part this program reads.
namespace config_ra {
constexpr std::size_t kSize = 1458;
constexpr Field<std::uint8_t> kMinorVersion{0};
constexpr Field<std::uint8_t> kMajorVersion{1};  ///< 1 = the 1.x layouts
constexpr int kAddressCount = 10;
/// Address table entry k = 0..9.
constexpr AddressField Address(int k) { return {1178 + 8 * static_cast<std::size_t>(k)}; }
static_assert(End(Address(kAddressCount - 1)) <= kSize);
}  // namespace config_ra

}  // namespace vx

#endif  // VX_FORMATS_CONFIG_RA_H_
