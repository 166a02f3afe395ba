/*
 * Produces the bytes that tests expect in a MESSAGES.RA file. An ExpectedArea writes its values at
 * fixed offsets into a zeroed record of 224 or 128 bytes, through shared helpers for words, flag
 * groups and strings. ExpectedMessagesFile then fills a file with blank records and copies the
 * given areas over them.
 */
#ifndef VX_TESTING_EXPECTED_AREA_H_
#define VX_TESTING_EXPECTED_AREA_H_

// For tests: MESSAGES.RA put together from the BBS's field tables, apart
// from the program's own layouts and writer.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::testing {

/// A MESSAGES.RA record as the BBS reads it, in either layout.
struct ExpectedArea {
  using Bytes = std::vector<std::uint8_t>;
  using Flags = std::array<std::uint8_t, 4>;

  std::uint16_t number = 0;  ///< the area number field (version word 0x0210 on)
  std::string name;
  std::uint8_t type = 0, kinds = 2, attributes = 0, days = 0, received_days = 0;
  std::uint16_t count = 0, read = 0, write = 0, sysop = 0;
  Flags read_flags{}, read_not{}, write_flags{}, write_not{}, sysop_flags{}, sysop_not{};
  std::string origin;
  std::uint8_t address = 0;
  std::string jam_path;
  std::uint16_t group = 0;
  std::array<std::uint16_t, 3> alternate{};
  std::uint8_t attributes2 = 0, linked = 0;

  // Bytes that no field covers, such as 2, 3, 144 and 216 to 223, stay zero.
  Bytes Layout224() const {
    Bytes b(224, 0);
    Word(b, 0, number);
    String(b, 4, name);
    b[45] = type;
    b[46] = kinds;
    b[47] = attributes;
    b[48] = days;
    b[49] = received_days;
    Word(b, 50, count);
    Word(b, 52, read);
    Four(b, 54, read_flags);
    Four(b, 58, read_not);
    Word(b, 62, write);
    Four(b, 64, write_flags);
    Four(b, 68, write_not);
    Word(b, 72, sysop);
    Four(b, 74, sysop_flags);
    Four(b, 78, sysop_not);
    String(b, 82, origin);
    b[143] = address;
    String(b, 145, jam_path);
    Word(b, 206, group);
    for (std::size_t k = 0; k < 3; ++k) Word(b, 208 + 2 * k, alternate[k]);
    b[214] = attributes2;
    b[215] = linked;
    return b;
  }

  /// The 1.x record: security levels capped at 64000.
  Bytes Layout128() const {
    // 65535 becomes 64000, while 64000 and below pass unchanged. The fields without a place in
    // this layout are left out: number, the three "not" flag groups, jam_path, group, alternate,
    // attributes2 and linked.
    auto cap = [](std::uint16_t v) { return v > 64000 ? std::uint16_t{64000} : v; };
    Bytes b(128, 0);
    String(b, 0, name);
    b[41] = type;
    b[42] = kinds;
    b[43] = attributes;
    b[44] = days;
    b[45] = received_days;
    Word(b, 46, count);
    Word(b, 48, cap(read));
    Four(b, 50, read_flags);
    Word(b, 54, cap(write));
    Four(b, 56, write_flags);
    Word(b, 60, cap(sysop));
    Four(b, 62, sysop_flags);
    String(b, 66, origin);
    b[127] = address;
    return b;
  }

  // Low byte first: 0x1234 is stored as 0x34, 0x12.
  static void Word(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void Four(Bytes& b, std::size_t at, const Flags& f) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = f[i];
  }
  // A length byte, then the characters. Nothing is clipped, so the text must fit its field: 40
  // characters for name, 60 for origin and jam_path.
  static void String(Bytes& b, std::size_t at, const std::string& s) {
    b[at] = static_cast<std::uint8_t>(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(s[i]);
  }
};

/// The 1.x blank record: message kinds 2, sysop security 65535.
inline std::vector<std::uint8_t> ExpectedBlankV1() {
  // Layout128 cannot make this record, since its cap would turn the 65535 into 64000.
  std::vector<std::uint8_t> b(128, 0);
  b[42] = 2;
  b[60] = b[61] = 0xFF;
  return b;
}

/// A whole MESSAGES.RA: `records` blank records with `areas` at their positions.
inline std::vector<std::uint8_t> ExpectedMessagesFile(
    bool version1, std::size_t records, const std::map<std::size_t, ExpectedArea>& areas) {
  using Bytes = ExpectedArea::Bytes;
  // The newer blank is a default area: zeros but for kinds, 2 at offset 46.
  const Bytes blank = version1 ? ExpectedBlankV1() : ExpectedArea().Layout224();
  const std::size_t size = blank.size();
  Bytes out;
  for (std::size_t n = 0; n < records; ++n) out.insert(out.end(), blank.begin(), blank.end());
  for (const auto& [position, area] : areas) {
    Bytes record = version1 ? area.Layout128() : area.Layout224();
    // Positions count from 0 and must be below records, as the copy overwrites in place and does
    // not grow the file. Position 2 in a 1.x file starts at byte 256.
    std::copy(record.begin(), record.end(), out.begin() + static_cast<long>(position * size));
  }
  return out;
}

}  // namespace vx::testing

#endif  // VX_TESTING_EXPECTED_AREA_H_
