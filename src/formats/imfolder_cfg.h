#ifndef VX_FORMATS_IMFOLDER_CFG_H_
#define VX_FORMATS_IMFOLDER_CFG_H_

#include <cstddef>
#include <cstdint>

#include "common/record.h"

/// One folder of IMFOLDER.CFG; the file is these records and nothing else.
/// Bytes not named are reserved and zero.
namespace vx::im_folder_record {

constexpr std::size_t kSize = 186;
constexpr TextField kPath{0, 65};
constexpr std::size_t kPathBytes = 50;  ///< taken from the area, the rest stays 0
constexpr Field<std::uint8_t> kFileType{65};
constexpr TextField kAreaTag{66, 39};  ///< no NUL when the tag fills it
constexpr Field<std::uint8_t> kOriginIndex{105};
constexpr TextField kTitle{106, 41};
constexpr Field<std::uint8_t> kAka{147};
constexpr Field<std::uint16_t> kBoard{148};
constexpr AddressField kAddress{150};
constexpr Field<std::uint32_t> kBehaviour{158};
constexpr Field<std::uint32_t> kFixed{166};
constexpr std::uint32_t kFixedValue = 0xFFFFFFFF;
constexpr Field<std::uint32_t> kAccessMask{170};
static_assert(End(kAccessMask) + 12 == kSize);  // the reserved tail

}  // namespace vx::im_folder_record

#endif  // VX_FORMATS_IMFOLDER_CFG_H_
