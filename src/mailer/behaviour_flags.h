#ifndef VX_MAILER_BEHAVIOUR_FLAGS_H_
#define VX_MAILER_BEHAVIOUR_FLAGS_H_

#include <cstdint>

namespace vx {

/// The behaviour value both mailers start a folder from.
constexpr std::uint32_t kBehaviourStart = 6;
/// Added for a board-numbered message base.
constexpr std::uint32_t kBehaviourHudson = 0x10000000;

/// Adds what the area kind adds to a folder's behaviour flags. This is
/// 32-bit arithmetic with wrap-around, not a setting of bits.
std::uint32_t AddAreaKind(std::uint32_t flags, std::uint8_t area_kind);

/// The storage kind a 1.00 area file implies: board-numbered for boards
/// up to 200 (0 included), else 0.
std::uint8_t StorageKindV100(std::uint16_t board);

}  // namespace vx

#endif  // VX_MAILER_BEHAVIOUR_FLAGS_H_
