/*
 * Gives the byte layouts of a node index entry and of a node record as typed offsets, for use with
 * the record readers and writers. The static assertions tie the last field of each layout to its
 * size, so a moved or resized field there fails the build.
 */
#ifndef VX_FORMATS_NODE_FILE_H_
#define VX_FORMATS_NODE_FILE_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

namespace vx {

/// NODEFILE.VXX: 12-byte entries, no header.
namespace node_index_entry {
constexpr std::size_t kSize = 12;
constexpr AddressField kAddress{0};
constexpr Field<std::uint32_t> kOffset{8};
constexpr std::size_t kMaxFileSize = 65535;  ///< one buffer with a 16-bit size
// Whole entries only: 65535 / 12 gives 5461 entries, or 65532 bytes.
constexpr std::size_t kMaxEntries = kMaxFileSize / kSize;
static_assert(End(kOffset) == kSize);
}  // namespace node_index_entry

namespace node_record {
constexpr std::size_t kSize = 96;
// Fields through kRouteVia (79 + 8 = 87) fit in this shorter record; kGroupsReadOnly already needs
// bytes 87 to 90, one past its end.
constexpr std::size_t kSizeV100 = 90;
constexpr AddressField kAddress{0};
constexpr TextField kSysopName{8, 36};
constexpr TextField kPassword{44, 26};
constexpr Field<std::uint32_t> kGroupsReadWrite{70};
constexpr Field<std::uint16_t> kOptions{74};
constexpr std::uint16_t kOptionRemoteMaintenance = 0x0001;
constexpr std::uint16_t kOptionAllowRescan = 0x0002;
constexpr std::uint16_t kOptionForwardRequests = 0x0004;
constexpr std::uint16_t kOptionArchivesDirect = 0x0008;
constexpr std::uint16_t kOptionNoNotify = 0x0010;
constexpr std::uint16_t kOptionCheckPassword = 0x0040;
constexpr std::uint16_t kOptionAreaMgrDirect = 0x0080;
constexpr std::uint16_t kOptionArcmail = 0x0100;
constexpr Field<std::uint8_t> kCompression{76};
constexpr Field<std::uint16_t> kArchiveStatus{77};
// kStatusRemoved contains the crash and hold bits too, so compare the whole value with it before
// testing single bits.
constexpr std::uint16_t kStatusCrash = 0x0002, kStatusHold = 0x0200, kStatusRemoved = 0xFFFF;
constexpr AddressField kRouteVia{79};
constexpr Field<std::uint32_t> kGroupsReadOnly{87};
constexpr Field<std::uint16_t> kAreaMgrStatus{91};
constexpr Field<std::uint8_t> kExtensionMode{93};
constexpr Field<std::uint16_t> kDaysToKeep{94};
static_assert(End(kRouteVia) <= kSizeV100);
static_assert(End(kDaysToKeep) == kSize);
}  // namespace node_record

}  // namespace vx

#endif  // VX_FORMATS_NODE_FILE_H_
