#ifndef VX_FORMATS_FOLDER_FD_H_
#define VX_FORMATS_FOLDER_FD_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

/// One folder of FOLDER.FD; the file is these records and nothing else.
namespace vx::folder_record {

constexpr std::size_t kSize = 122;
constexpr TextField kPath{0, 65};
constexpr std::size_t kPathBytes = 51;  ///< taken from the area, the rest stays 0
constexpr TextField kTitle{65, 41};
constexpr Field<std::uint8_t> kOriginIndex{106};
constexpr Field<std::uint32_t> kBehaviour{107};
constexpr Field<std::uint32_t> kFixed{111};
constexpr std::uint32_t kFixedValue = 0xFFFFFFFF;
constexpr Field<std::uint32_t> kAccessMask{115};
constexpr std::uint32_t kAccessAll = 0x000003FF;
constexpr Field<std::uint8_t> kAka{119};
constexpr Field<std::uint16_t> kBoard{120};
static_assert(End(kBoard) == kSize);

}  // namespace vx::folder_record

#endif  // VX_FORMATS_FOLDER_FD_H_
