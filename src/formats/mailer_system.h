#ifndef VX_FORMATS_MAILER_SYSTEM_H_
#define VX_FORMATS_MAILER_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/crc.h"
#include "common/record.h"

/// What SETUP.FD and FD.SYS share: one record at the start of the file,
/// sealed by two CRC-32 values. Bytes not named here belong to the mailer.
namespace vx::mailer_system {

constexpr std::size_t kSize = 14699;

/// "JoHo" and a NUL, at the very start of the file. The converters carry it
/// over untouched, but the mailers refuse a file without it.
constexpr std::size_t kSignatureSize = 5;
constexpr std::string_view kSignature{"JoHo\0", kSignatureSize};

constexpr Field<std::uint16_t> kRevision{5};
constexpr std::uint16_t kExpectedRevision = 0x0100;
/// Covers bytes kHeaderCrcFirst up to the trailer checksum.
constexpr Field<std::uint32_t> kHeaderCrc{7};
constexpr std::size_t kHeaderCrcFirst = 11;

/// Slot n = 1..20; a slot whose first byte is 0 is empty.
constexpr int kOriginSlots = 20;
constexpr std::size_t kOriginSlot = 61;
constexpr std::size_t kOriginTable = 6560;
constexpr std::size_t OriginSlotOffset(int n) {
  return kOriginTable + kOriginSlot * static_cast<std::size_t>(n - 1);
}

/// NUL-terminated directories; the folder file's name is appended directly
/// to the system path. The other two are carried over untouched, but other
/// readers of the files find their messages through them.
constexpr TextField kMessageBasePath{8311, 71};  ///< the board-numbered message base
constexpr TextField kSystemPath{9406, 71};
constexpr TextField kNetmailPath{9477, 71};

/// Covers bytes 0 up to itself, the header checksum included.
constexpr Field<std::uint32_t> kTrailerCrc{14695};
static_assert(End(kTrailerCrc) == kSize);

/// A table of `count` addresses (zone, net, node, point); position 0 first.
/// An entry whose zone is 0 is free.
struct AddressTable {
  std::size_t offset;
  int count;
  constexpr AddressField Entry(int position) const {
    return {offset + 8 * static_cast<std::size_t>(position)};
  }
  constexpr std::size_t End() const { return offset + 8 * static_cast<std::size_t>(count); }
};

/// The checksums a record of kSize bytes at `record` should hold.
inline std::uint32_t HeaderCrcOf(const std::uint8_t* record) {
  return Crc32(record + kHeaderCrcFirst, kTrailerCrc.offset - kHeaderCrcFirst);
}
inline std::uint32_t TrailerCrcOf(const std::uint8_t* record) { return Crc32(record, kTrailerCrc.offset); }

/// Stores both checksums; the header one first, as the trailer covers it.
inline void Seal(RecordWriter& record) {
  record.Set(kHeaderCrc, HeaderCrcOf(record.bytes().data()));
  record.Set(kTrailerCrc, TrailerCrcOf(record.bytes().data()));
}

}  // namespace vx::mailer_system

#endif  // VX_FORMATS_MAILER_SYSTEM_H_
