/*
 * Maps the 190-byte message header to typed offsets: four fixed-width text fields, then thirteen
 * 16-bit numbers without gaps. The attribute masks apply to the value of kAttribute and can be
 * combined.
 */
#ifndef VX_FORMATS_STORED_MSG_H_
#define VX_FORMATS_STORED_MSG_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

/// The fixed header at the start of a stored netmail message (*.MSG).
/// Numbers are little-endian 16-bit unsigned.
namespace vx::stored_msg {

constexpr std::size_t kSize = 190;

constexpr TextField kFromName{0, 36};
constexpr TextField kToName{36, 36};
constexpr TextField kSubject{72, 72};
constexpr TextField kDateTime{144, 20};
constexpr Field<std::uint16_t> kTimesRead{164};
constexpr Field<std::uint16_t> kDestNode{166};
constexpr Field<std::uint16_t> kOrigNode{168};
constexpr Field<std::uint16_t> kCost{170};
// The order turns round here: the origin net comes before the destination net, while for node,
// zone and point the destination comes first. Swapping the two would still pass the size
// assertion.
constexpr Field<std::uint16_t> kOrigNet{172};
constexpr Field<std::uint16_t> kDestNet{174};
constexpr Field<std::uint16_t> kDestZone{176};
constexpr Field<std::uint16_t> kOrigZone{178};
constexpr Field<std::uint16_t> kDestPoint{180};
constexpr Field<std::uint16_t> kOrigPoint{182};
constexpr Field<std::uint16_t> kReplyTo{184};
constexpr Field<std::uint16_t> kAttribute{186};
constexpr Field<std::uint16_t> kNextReply{188};
static_assert(End(kNextReply) == kSize);

/// Attribute bits.
constexpr std::uint16_t kPrivate = 0x0001;
constexpr std::uint16_t kCrash = 0x0002;
constexpr std::uint16_t kKillSent = 0x0080;
constexpr std::uint16_t kLocal = 0x0100;
constexpr std::uint16_t kHold = 0x0200;

}  // namespace vx::stored_msg

#endif  // VX_FORMATS_STORED_MSG_H_
