/*
 * Finds one area for the folder walk and reads its bytes: PlaceOfArea turns a position into an
 * offset and tag CRC, and ReadAreaBytes fetches what lies at an offset.
 */
#include "frontdoor/folder_area.h"

#include <algorithm>

#include "common/program_stop.h"
#include "config/echo_config.h"

namespace vx {

AreaPlace PlaceOfArea(const EchoConfig& config, int i, bool groupsort) {
  if (groupsort) {
    // Position 0, or one past the end of the list, gives offset 0 and CRC 0 instead of an error.
    if (i < 1 || static_cast<std::size_t>(i) > config.area_list.size()) return {};
    const AreaEntry& entry = config.area_list[static_cast<std::size_t>(i - 1)];
    return {entry.offset, entry.tag_crc};
  }
  const RecordReader entry = config.AreaIndexEntry(i);
  return {entry.Get(area_index_entry::kOffset), entry.Get(area_index_entry::kTagCrc)};
}

void ReadAreaBytes(File& file, std::uint64_t offset, std::uint8_t* buffer, std::size_t size,
                   std::uint16_t location) {
  std::fill_n(buffer, size, 0);
  CheckIo(file.Seek(offset), location);
  std::size_t total = 0;
  // A read may return fewer bytes than asked for, so reading goes on until the buffer is full or a
  // read gives 0.
  while (total < size) {
    std::size_t got = 0;
    CheckIo(file.Read(buffer + total, size - total, &got), static_cast<std::uint16_t>(location + 1));
    if (got == 0) break;
    total += got;
  }
}

}  // namespace vx
