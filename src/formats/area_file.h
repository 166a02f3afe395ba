#ifndef VX_FORMATS_AREA_FILE_H_
#define VX_FORMATS_AREA_FILE_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

namespace vx {

/// AREAFILE.VXX: 10-byte entries, no header.
namespace area_index_entry {
constexpr std::size_t kSize = 10;
constexpr Field<std::uint32_t> kTagCrc{0};
constexpr Field<std::uint16_t> kNumber{4};
constexpr Field<std::uint32_t> kOffset{6};
constexpr std::size_t kMaxEntries = 6500;
static_assert(End(kOffset) == kSize);
}  // namespace area_index_entry

/// The first bytes of AREAFILE.VX.
namespace area_file_header {
constexpr std::size_t kSize = 6;
constexpr Field<std::uint16_t> kFirstBlock{0};
constexpr Field<std::uint16_t> kRecordLength{2};
constexpr Field<std::uint16_t> kLinkSlots{4};
static_assert(End(kLinkSlots) == kSize);
}  // namespace area_file_header

/// A node connected to an area, after each AreaRecord.
namespace area_link {
constexpr std::size_t kSize = 9;
constexpr AddressField kAddress{0};
constexpr std::size_t kMaxSlots = 500;  ///< what the programs' buffers hold
static_assert(End(kAddress) + 1 == kSize);  // a byte the programs neither read nor set
}  // namespace area_link

namespace area_record {
constexpr std::size_t kSize = 244;
constexpr std::size_t kSizeV100 = 242;  ///< no storage kind, no second option byte
constexpr TextField kTag{0, 51};
constexpr TextField kDescription{51, 61};
constexpr TextField kPath{112, 51};
constexpr TextField kOrigin{163, 61};  ///< first byte 0 = none
constexpr std::size_t kOriginLength = 60;
constexpr Field<std::uint16_t> kBoard{224};
constexpr Field<std::uint8_t> kGroup{226};
constexpr Field<std::uint16_t> kOptions{227};
constexpr std::uint16_t kOptionNoFolder = 0x0004;    ///< no folder in the mailers
constexpr std::uint16_t kOptionNotOffered = 0x0010;  ///< never in the unlinked list
constexpr std::uint16_t kOptionPrivate = 0x1000;     ///< private messages only
constexpr Field<std::uint8_t> kOriginNumber{229};    ///< 0 = own line, n = SETUP.VX line n
constexpr Field<std::uint8_t> kAka{230};             ///< 0-based
constexpr Field<std::uint16_t> kCountLimit{235};
constexpr Field<std::uint8_t> kAgeLimit{237};
constexpr Field<std::uint8_t> kReceivedAgeLimit{239};
constexpr Field<std::uint8_t> kAreaKind{241};
constexpr Field<std::uint8_t> kStorageKind{242};
constexpr std::uint8_t kStorageHudson = 1, kStorageMsg = 2, kStorageJam = 3;
constexpr Field<std::uint8_t> kOptions2{243};
constexpr std::uint8_t kOption2NotOffered = 0x04;
static_assert(End(kAreaKind) == kSizeV100);
static_assert(End(kOptions2) == kSize);
}  // namespace area_record

}  // namespace vx

#endif  // VX_FORMATS_AREA_FILE_H_
