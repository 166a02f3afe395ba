#ifndef VX_FORMATS_SETUP_VX_H_
#define VX_FORMATS_SETUP_VX_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

/// SETUP.VX, the processor's system file.
namespace vx::system_record {

constexpr std::size_t kSize = 5605;        ///< current revision
constexpr std::size_t kMiddleSize = 5067;  ///< AKAs 1..11 at offset 32
constexpr std::size_t kOldestSize = 4930;  ///< as the middle one, major version forced to 1

constexpr Field<std::uint16_t> kRevision{0};  ///< must be 2
constexpr std::uint16_t kExpectedRevision = 2;
constexpr Field<std::uint16_t> kOptions{2};
constexpr std::uint16_t kOptionKeepSent = 0x0080;  ///< set: messages without Kill/Sent

constexpr int kOldAkaCount = 11;
constexpr AddressField OldAka(int k) { return {32 + 8 * static_cast<std::size_t>(k - 1)}; }

constexpr TextField kSysopName{252, 36};
constexpr TextField kNetmailDir{665, 53};

constexpr int kOriginLines = 20;
constexpr std::size_t kOriginSlot = 61;  ///< bytes per origin line
constexpr std::size_t OriginLineOffset(int n) { return 1221 + kOriginSlot * static_cast<std::size_t>(n - 1); }
constexpr TextField OriginLine(int n) { return {OriginLineOffset(n), 60}; }

constexpr int kCompressionMethods = 10;
constexpr TextField CompressionName(int k) { return {2441 + 13 * static_cast<std::size_t>(k), 13}; }
constexpr TextField CompressionText(int k) { return {2571 + 20 * static_cast<std::size_t>(k), 20}; }

/// g = 0 for group 'A' .. 25 for 'Z'.
constexpr TextField GroupDescription(int g) { return {3101 + 21 * static_cast<std::size_t>(g), 21}; }

constexpr TextField kSemaphoreDir{3807, 53};
constexpr Field<std::uint8_t> kMajorVersion{3860};
constexpr Field<std::uint8_t> kMinorVersion{3861};
constexpr Field<std::uint8_t> kMailer{3862};
constexpr std::uint8_t kMailerFrontDoor = 1, kMailerInterMail = 2;

/// AKA matching rules, i = 1..20: zone, net (0 = any), 0-based AKA index.
constexpr int kAkaMatchRules = 20;
constexpr Field<std::int16_t> AkaMatchZone(int i) { return {3919 + 5 * static_cast<std::size_t>(i - 1)}; }
constexpr Field<std::int16_t> AkaMatchNet(int i) { return {3921 + 5 * static_cast<std::size_t>(i - 1)}; }
constexpr Field<std::uint8_t> AkaMatchIndex(int i) { return {3923 + 5 * static_cast<std::size_t>(i - 1)}; }

/// k = 1..32.
constexpr int kAkaCount = 32;
constexpr AddressField Aka(int k) { return {5067 + 8 * static_cast<std::size_t>(k - 1)}; }

// The current revision is the middle one with the AKA table appended; the
// bytes after the table are not read.
static_assert(Aka(1).offset == kMiddleSize);
static_assert(End(AkaMatchIndex(kAkaMatchRules)) <= kOldestSize);
static_assert(End(Aka(kAkaCount)) <= kSize);

}  // namespace vx::system_record

#endif  // VX_FORMATS_SETUP_VX_H_
