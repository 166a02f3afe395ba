#ifndef VX_COMMON_CRC_H_
#define VX_COMMON_CRC_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vx {

/// The reflected CRC-32 table of polynomial 0xEDB88320.
constexpr std::array<std::uint32_t, 256> MakeCrc32Table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
inline constexpr std::array<std::uint32_t, 256> kCrc32Table = MakeCrc32Table();

constexpr std::uint32_t UpdateCrc32(std::uint8_t byte, std::uint32_t crc) {
  return kCrc32Table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
}

/// CRC of the bytes from 0xFFFFFFFF, not inverted at the end.
constexpr std::uint32_t Crc32(const std::uint8_t* data, std::size_t size,
                              std::uint32_t crc = 0xFFFFFFFFu) {
  for (std::size_t i = 0; i < size; ++i) crc = UpdateCrc32(data[i], crc);
  return crc;
}

/// The key under which area tags are stored and matched: the CRC of the
/// upper-cased (a..z only) text, not inverted.
constexpr std::uint32_t UpperCrc32(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : text) {
    auto b = static_cast<std::uint8_t>(c);
    if (b >= 'a' && b <= 'z') b = static_cast<std::uint8_t>(b - 0x20);
    crc = UpdateCrc32(b, crc);
  }
  return crc;
}

}  // namespace vx

#endif  // VX_COMMON_CRC_H_
