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

// Fast path: CRC-32 eight bytes at a step (slicing by eight) and the
// upper-casing of a word at a time (UpperBlock), for the tags of every area
// and the sealed mailer records. They must equal UpdateCrc32 byte by byte
// with a..z alone upper-cased; CrcTest.EightByteStepsAgreeWithByteSteps
// holds them to that for every length and kind of byte. Timed 24 Dec 2026:
// a CRC of 1 MiB 1.98 -> 0.44 ms, UpperCrc32 of 6500 hub tags 128 -> 77 us;
// part of the converters' 9.5/13.5/12.6 -> 6.3/9.4/8.6 ms
// (bench/README.md). Benchmark (scripts/bench) before changing them.

/// Tables for eight bytes at a step: [k][n] is the CRC of byte n followed
/// by k zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeCrc32Slices() {
  std::array<std::array<std::uint32_t, 256>, 8> slices{};
  slices[0] = MakeCrc32Table();
  for (std::size_t k = 1; k < slices.size(); ++k)
    for (std::size_t n = 0; n < 256; ++n)
      slices[k][n] = (slices[k - 1][n] >> 8) ^ slices[0][slices[k - 1][n] & 0xFF];
  return slices;
}
inline constexpr std::array<std::array<std::uint32_t, 256>, 8> kCrc32Slices = MakeCrc32Slices();

/// Eight bytes, the first in the low byte of `block`, in one step: the same
/// CRC as eight UpdateCrc32 steps.
constexpr std::uint32_t UpdateCrc32Block(std::uint64_t block, std::uint32_t crc) {
  const std::uint64_t x = block ^ crc;
  return kCrc32Slices[7][x & 0xFF] ^ kCrc32Slices[6][x >> 8 & 0xFF] ^
         kCrc32Slices[5][x >> 16 & 0xFF] ^ kCrc32Slices[4][x >> 24 & 0xFF] ^
         kCrc32Slices[3][x >> 32 & 0xFF] ^ kCrc32Slices[2][x >> 40 & 0xFF] ^
         kCrc32Slices[1][x >> 48 & 0xFF] ^ kCrc32Slices[0][x >> 56];
}

/// Eight bytes from `p`, the first in the low byte.
template <typename Byte>
constexpr std::uint64_t LoadBlock(const Byte* p) {
  std::uint64_t block = 0;
  for (int i = 7; i >= 0; --i) block = block << 8 | static_cast<std::uint8_t>(p[i]);
  return block;
}

/// The ASCII letters a..z of each byte of `block` upper-cased, all other
/// bytes as they are.
constexpr std::uint64_t UpperBlock(std::uint64_t block) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  const std::uint64_t low7 = block & (kOnes * 0x7F);
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');      // top bit: at least 'a'
  const std::uint64_t past_z = low7 + kOnes * (0x80 - 'z' - 1);  // top bit: above 'z'
  const std::uint64_t lower = from_a & ~past_z & ~block & (kOnes * 0x80);
  return block - (lower >> 2);  // 0x80 >> 2 is the 0x20 between the cases
}

/// CRC of the bytes from 0xFFFFFFFF, not inverted at the end.
constexpr std::uint32_t Crc32(const std::uint8_t* data, std::size_t size,
                              std::uint32_t crc = 0xFFFFFFFFu) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) crc = UpdateCrc32Block(LoadBlock(data + i), crc);
  for (; i < size; ++i) crc = UpdateCrc32(data[i], crc);
  return crc;
}

/// The key under which area tags are stored and matched: the CRC of the
/// upper-cased (a..z only) text, not inverted.
constexpr std::uint32_t UpperCrc32(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    crc = UpdateCrc32Block(UpperBlock(LoadBlock(text.data() + i)), crc);
  for (; i < text.size(); ++i) {
    auto b = static_cast<std::uint8_t>(text[i]);
    if (b >= 'a' && b <= 'z') b = static_cast<std::uint8_t>(b - 0x20);
    crc = UpdateCrc32(b, crc);
  }
  return crc;
}

}  // namespace vx

#endif  // VX_COMMON_CRC_H_
