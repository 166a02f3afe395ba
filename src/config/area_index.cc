#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "common/file_io.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"

namespace vx {
namespace {

constexpr std::uint16_t kIndexSizeLocation = 0x0211;
constexpr std::uint16_t kIndexReadLocation = 0x0212;
constexpr std::uint16_t kIndexCloseLocation = 0x0213;
constexpr std::uint16_t kAreaSizeLocation = 0x0214;
constexpr std::uint16_t kAreaSeekLocation = 0x0215;  // and 0x0216 for the read
constexpr std::uint16_t kAreaCloseLocation = 0x0217;

std::string IndexOpenErrorText(int code, const std::string& name) {
  switch (code) {
    case dos_error::kAccessDenied: return "Couldn't open " + name + " (Sharing not allowed)";
    case dos_error::kDiskRead: return "Unable to open " + name + " (Disk read error)";
    case dos_error::kDeviceFault:
      return "Unable to open " + name + " (Sharing violation or network error)";
    default: return "Unable to open " + name + " (not found)";
  }
}

// The group first, then the tag's bytes as stored, NULs and what follows
// them included.
bool Less(std::uint8_t group_a, const std::array<std::uint8_t, 51>& tag_a, std::uint8_t group_b,
          const std::array<std::uint8_t, 51>& tag_b) {
  if (group_a != group_b) return group_a < group_b;
  return std::memcmp(tag_a.data(), tag_b.data(), tag_a.size()) < 0;
}

}  // namespace

int EchoConfig::LoadAreaIndex(bool with_list) {
  namespace ie = area_index_entry;
  area_file.Release();
  const std::string index_name = config_dir + "AREAFILE.VXX";
  std::unique_ptr<File> file;
  if (int code = platform_.files.Open(index_name, OpenMode::kRead, &file); code != 0) {
    last_error_text = Counted(IndexOpenErrorText(code, index_name));
    last_error = static_cast<std::int16_t>(code);
    return 0;
  }
  std::uint64_t file_size = 0;
  CheckIo(file->Size(&file_size), kIndexSizeLocation);
  if (file_size / ie::kSize > ie::kMaxEntries) {
    last_error_text = "Index file too large (AREAFILE.VXX).";
    CheckIo(file->Close(), kIndexCloseLocation);
    last_error = 255;
    return 0;
  }
  // No program sets a negative slot count; one would only shrink the buffer.
  const std::int64_t slots = std::max<std::int64_t>(
      0, static_cast<std::int64_t>(file_size / ie::kSize) + extra_index_slots);
  const std::uint64_t size = static_cast<std::uint64_t>(slots) * ie::kSize;
  if (size > platform_.memory.LargestFreeBlock()) {
    CheckIo(file->Close(), kIndexCloseLocation);
    last_error = 250;
    last_error_text = "Not enough memory available to read AREAFILE.VXX";
    return 0;
  }
  std::vector<std::uint8_t> buffer(size, 0);
  const std::size_t n = ReadUpTo(*file, buffer.data(), buffer.size(), kIndexReadLocation);
  CheckIo(file->Close(), kIndexCloseLocation);

  area_index = std::move(buffer);
  // The list has room for the index limit only, even if the file grew since
  // its size was taken.
  area_count = static_cast<std::uint16_t>(std::min<std::size_t>(n / ie::kSize, ie::kMaxEntries));
  area_list.assign(area_count, AreaEntry{});
  for (int i = 1; i <= area_count; ++i) {
    RecordReader entry = AreaIndexEntry(i);
    AreaEntry& area = area_list[static_cast<std::size_t>(i - 1)];
    area.tag_crc = entry.Get(ie::kTagCrc);
    area.number = entry.Get(ie::kNumber);
    area.offset = entry.Get(ie::kOffset);
  }
  if (!with_list) return area_count;

  std::unique_ptr<File> areas;
  if (platform_.files.Open(config_dir + "AREAFILE.VX", OpenMode::kRead, &areas) != 0) {
    last_error = 250;
    last_error_text = "Unable to open AREAFILE.VX";
    return area_count;
  }
  std::uint64_t areas_size = 0;
  CheckIo(areas->Size(&areas_size), kAreaSizeLocation);
  if (!area_list.empty()) CheckAreaFileIo(area_file.Load(*areas, areas_size), kAreaSeekLocation);
  std::array<std::uint8_t, area_record::kSize> scratch;
  for (AreaEntry& area : area_list) {
    // What lies past the end of the file reads as zeros.
    if (area.offset >= areas_size) continue;
    RecordReader record;
    CheckAreaFileIo(area_file.Record(*areas, area.offset, scratch, &record), kAreaSeekLocation);
    const std::uint8_t* bytes = record.bytes().data();
    std::copy_n(bytes + area_record::kTag.offset, area.tag.size(), area.tag.begin());
    area.group = bytes[area_record::kGroup.offset];
  }
  CheckIo(areas->Close(), kAreaCloseLocation);
  if (area_count >= 2) SortAreaList(1, area_count);
  return area_count;
}

void EchoConfig::SortAreaList(int low, int high) {
  // Entries with equal keys end where this very partitioning leaves them;
  // the programs' output order depends on it, so no library sort.
  low = std::max(low, 1);
  high = std::min(high, static_cast<int>(area_list.size()));
  if (low >= high) return;
  auto at = [this](int position) -> AreaEntry& {
    return area_list[static_cast<std::size_t>(position - 1)];
  };
  int i = low, j = high;
  // The pivot's key is taken before the swaps move its entry.
  const AreaEntry& middle = at((low + high) / 2);
  const std::uint8_t pivot_group = middle.group;
  const std::array<std::uint8_t, 51> pivot_tag = middle.tag;
  auto below_pivot = [&](const AreaEntry& e) {
    return Less(e.group, e.tag, pivot_group, pivot_tag);
  };
  auto above_pivot = [&](const AreaEntry& e) {
    return Less(pivot_group, pivot_tag, e.group, e.tag);
  };
  do {
    while (below_pivot(at(i))) ++i;
    while (above_pivot(at(j))) --j;
    if (i <= j) {
      std::swap(at(i), at(j));
      ++i;
      --j;
    }
  } while (i <= j);
  if (low < j) SortAreaList(low, j);
  if (i < high) SortAreaList(i, high);
}

void EchoConfig::FreeAreaData() {
  area_index.clear();
  area_index.shrink_to_fit();
  area_list.clear();
  area_list.shrink_to_fit();
  area_file.Release();
  area_count = 0;
}

RecordReader EchoConfig::AreaIndexEntry(int i) const {
  const std::size_t size = area_index_entry::kSize;
  if (i < 1 || static_cast<std::size_t>(i) * size > area_index.size()) return RecordReader();
  return RecordReader(area_index.data() + static_cast<std::size_t>(i - 1) * size, size);
}

}  // namespace vx
