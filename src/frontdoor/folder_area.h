#ifndef VX_FRONTDOOR_FOLDER_AREA_H_
#define VX_FRONTDOOR_FOLDER_AREA_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace vx {

class EchoConfig;

/// Where the folder walk finds area position i (1-based), and the tag CRC
/// its title is looked up under.
struct AreaPlace {
  std::uint32_t offset = 0;
  std::uint32_t tag_crc = 0;
};

/// Through the sorted list with Groupsort, else through the index.
AreaPlace PlaceOfArea(const EchoConfig& config, int i, bool groupsort);

/// Reads up to `size` bytes at `offset` into `buffer`, which is cleared
/// first, so that what lies past the end of the file reads as zero. Seek and
/// read errors stop the run at `location` and `location` + 1.
void ReadAreaBytes(File& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t size,
                   std::uint16_t location);

}  // namespace vx

#endif  // VX_FRONTDOOR_FOLDER_AREA_H_
