/*
 * Gives the folder walk an area's offset and tag CRC from whichever list sets the order.
 */
#include "mailer/folder_area.h"

#include "config/echo_config.h"

namespace vx {

AreaPlace PlaceOfArea(const EchoConfig& config, int i, bool groupsort) {
  if (groupsort) {
    // Position 1 is element 0; a position outside the list yields zeros.
    if (i < 1 || static_cast<std::size_t>(i) > config.area_list.size()) return {};
    const AreaEntry& entry = config.area_list[static_cast<std::size_t>(i - 1)];
    return {entry.offset, entry.tag_crc};
  }
  const RecordReader entry = config.AreaIndexEntry(i);
  return {entry.Get(area_index_entry::kOffset), entry.Get(area_index_entry::kTagCrc)};
}

}  // namespace vx
