#ifndef VX_PLATFORM_CP437_H_
#define VX_PLATFORM_CP437_H_

#include <string>
#include <string_view>

namespace vx {

/// The UTF-8 spelling of a code page 437 file name: bytes below 128 stay as
/// they are, the others become their characters (0x8E is U+00C4).
std::string Cp437NameToUtf8(std::string_view name);

}  // namespace vx

#endif  // VX_PLATFORM_CP437_H_
