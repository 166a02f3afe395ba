/*
 * Works out the parts of a folder's behaviour value that depend on area kind and board number.
 */
#include "mailer/behaviour_flags.h"

namespace vx {

std::uint32_t AddAreaKind(std::uint32_t flags, std::uint8_t area_kind) {
  switch (area_kind) {
    case 0: return flags + 0x80000000u;
    case 1: return flags + 0x08000000u + 0x10u;
    case 2: return flags + 0x40000000u;
    // From the start value 6 this gives 0x40000022.
    case 3: return flags + 0x20u - 4u + 0x40000000u;
    case 4: return flags + 0x10u;
    default: return flags;
  }
}

std::uint8_t StorageKindV100(std::uint16_t board) { return board <= 200 ? 1 : 0; }

}  // namespace vx
