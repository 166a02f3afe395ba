#ifndef VX_FRONTDOOR_SETUP_FD_LAYOUT_H_
#define VX_FRONTDOOR_SETUP_FD_LAYOUT_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

/// What SETUP.FD and FD.SYS share: one record at the start of the file,
/// sealed by two CRC-32 values. Bytes not named here belong to the mailer.
namespace vx::mailer_system {

constexpr std::size_t kSize = 14699;
constexpr Field<std::uint16_t> kRevision{5};
constexpr std::uint16_t kExpectedRevision = 0x0100;
/// Covers bytes kHeaderCrcFirst up to the trailer checksum.
constexpr Field<std::uint32_t> kHeaderCrc{7};
constexpr std::size_t kHeaderCrcFirst = 11;
/// Covers bytes 0 up to itself, the header checksum included.
constexpr Field<std::uint32_t> kTrailerCrc{14695};

/// Slot n = 1..20; a slot whose first byte is 0 is empty.
constexpr int kOriginSlots = 20;
constexpr std::size_t kOriginSlot = 61;
constexpr std::size_t kOriginTable = 6560;
constexpr std::size_t OriginSlotOffset(int n) {
  return kOriginTable + kOriginSlot * static_cast<std::size_t>(n - 1);
}

/// NUL-terminated directory; the folder file's name is appended directly.
constexpr TextField kSystemPath{9406, 71};

/// A table of `count` addresses (zone, net, node, point); position 0 first.
/// An entry whose zone is 0 is free.
struct AddressTable {
  std::size_t offset;
  int count;
  constexpr AddressField Entry(int position) const {
    return {offset + 8 * static_cast<std::size_t>(position)};
  }
};

}  // namespace vx::mailer_system

/// FrontDoor's SETUP.FD.
namespace vx::setup_fd {

/// Entries 1..11, entry 1 at position 0.
constexpr mailer_system::AddressTable kAddresses{9976, 11};

}  // namespace vx::setup_fd

#endif  // VX_FRONTDOOR_SETUP_FD_LAYOUT_H_
