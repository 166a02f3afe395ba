#ifndef VX_MAILER_FOLDER_AREA_H_
#define VX_MAILER_FOLDER_AREA_H_

#include <cstdint>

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

}  // namespace vx

#endif  // VX_MAILER_FOLDER_AREA_H_
