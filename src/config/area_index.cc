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

// Fast path: the area list sort (SortAreaList and its helpers below). It
// must give exactly the order of the plain partitioning in
// config/area_sort_reference.h, equal keys included, since the output order
// of GROUPSORT runs depends on it; SortAreaListTest holds it to that on
// generated lists. Radix on an eight-byte key head, the partitioning only
// where whole keys are equal: 6500 hub areas sort in 0.18 ms against
// 0.72 ms for the partitioning on whole entries (timed 24 Dec 2026), part of
// what took the converters from 9.5/13.5/12.6 to 6.3/9.4/8.6 ms
// (bench/README.md). Benchmark (scripts/bench) before changing it.

// The key is the group, then the tag's 51 bytes as stored, NULs and what
// follows them included, compared unsigned. Its first eight bytes as one
// big-endian word:
std::uint64_t KeyHead(const AreaEntry& entry) {
  std::uint64_t head = entry.group;
  for (std::size_t b = 0; b < 7; ++b) head = head << 8 | entry.tag[b];
  return head;
}

int CompareKeyTails(const AreaEntry& a, const AreaEntry& b) {
  return std::memcmp(a.tag.data() + 7, b.tag.data() + 7, a.tag.size() - 7);
}

struct SortItem {
  std::uint64_t head;
  std::uint32_t entry;
};

// By head word, least significant byte first; stable, and without the
// unpredictable branches of comparison sorts.
void RadixSortByHead(std::vector<SortItem>& items) {
  std::vector<SortItem> moved(items.size());
  for (int shift = 0; shift < 64; shift += 8) {
    std::array<std::size_t, 257> start{};
    for (const SortItem& item : items) ++start[(item.head >> shift & 0xFF) + 1];
    if (start[(items.front().head >> shift & 0xFF) + 1] == items.size()) continue;
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    for (const SortItem& item : items) moved[start[item.head >> shift & 0xFF]++] = item;
    items.swap(moved);
  }
}

// Where entries with equal keys end depends on this very partitioning, and
// the programs' output order on that, so it is run as it stands. `order`
// holds the entry at each position, from position `first` on.
void HoareSort(const std::vector<std::uint32_t>& rank, std::vector<std::uint32_t>& order,
               int first, int low, int high) {
  auto rank_at = [&](int position) {
    return rank[order[static_cast<std::size_t>(position - first)]];
  };
  int i = low, j = high;
  // The pivot's key is taken before the swaps move its entry.
  const std::uint32_t pivot = rank_at((low + high) / 2);
  do {
    while (rank_at(i) < pivot) ++i;
    while (pivot < rank_at(j)) --j;
    if (i <= j) {
      std::swap(order[static_cast<std::size_t>(i - first)],
                order[static_cast<std::size_t>(j - first)]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (low < j) HoareSort(rank, order, first, low, j);
  if (i < high) HoareSort(rank, order, first, i, high);
}

}  // namespace

int EchoConfig::LoadAreaIndex(bool with_list) {
  namespace ie = area_index_entry;
  area_file.Release();
  const std::string index_name = config_dir + "AREAFILE.VXX";
  std::unique_ptr<File> file;
  if (int code = platform_.files.Open(ConfigFile("AREAFILE.VXX"), OpenMode::kRead, &file);
      code != 0) {
    error_text = Counted(IndexOpenErrorText(code, index_name));
    error_code = static_cast<std::int16_t>(code);
    return 0;
  }
  std::uint64_t file_size = 0;
  CheckIo(file->Size(&file_size), kIndexSizeLocation);
  if (file_size / ie::kSize > ie::kMaxEntries) {
    error_text = "Index file too large (AREAFILE.VXX).";
    CheckIo(file->Close(), kIndexCloseLocation);
    error_code = 255;
    return 0;
  }
  // No program sets a negative slot count; one would only shrink the buffer.
  const std::int64_t slots = std::max<std::int64_t>(
      0, static_cast<std::int64_t>(file_size / ie::kSize) + extra_index_slots);
  const std::uint64_t size = static_cast<std::uint64_t>(slots) * ie::kSize;
  if (size > platform_.memory.LargestFreeBlock()) {
    CheckIo(file->Close(), kIndexCloseLocation);
    error_code = 250;
    error_text = "Not enough memory available to read AREAFILE.VXX";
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
  if (platform_.files.Open(ConfigFile("AREAFILE.VX"), OpenMode::kRead, &areas) != 0) {
    error_code = 250;
    error_text = "Unable to open AREAFILE.VX";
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
  low = std::max(low, 1);
  high = std::min(high, static_cast<int>(area_list.size()));
  if (low >= high) return;
  const auto first = static_cast<std::size_t>(low - 1);
  const auto count = static_cast<std::size_t>(high - low + 1);
  std::vector<SortItem> items(count);
  for (std::size_t k = 0; k < count; ++k)
    items[k] = {KeyHead(area_list[first + k]), static_cast<std::uint32_t>(first + k)};
  RadixSortByHead(items);
  auto tail_order = [this](const SortItem& a, const SortItem& b) {
    return CompareKeyTails(area_list[a.entry], area_list[b.entry]);
  };
  bool equal_keys = false;
  for (std::size_t run = 0, end; run < count; run = end) {
    for (end = run + 1; end < count && items[end].head == items[run].head;) ++end;
    if (end - run == 1) continue;
    std::sort(items.begin() + static_cast<long>(run), items.begin() + static_cast<long>(end),
              [&](const SortItem& a, const SortItem& b) { return tail_order(a, b) < 0; });
    for (std::size_t k = run + 1; k < end && !equal_keys; ++k)
      equal_keys = tail_order(items[k - 1], items[k]) == 0;
  }

  std::vector<std::uint32_t> order(count);
  if (!equal_keys) {
    // No two keys alike: every sort ends in this one order.
    for (std::size_t k = 0; k < count; ++k) order[k] = items[k].entry;
  } else {
    // The partitioning on ranks: equal keys share one, and ranks are in key order.
    std::vector<std::uint32_t> rank(area_list.size());
    std::uint32_t r = 0;
    for (std::size_t k = 0; k < count; ++k) {
      if (k > 0 && (items[k].head != items[k - 1].head || tail_order(items[k - 1], items[k]) != 0))
        ++r;
      rank[items[k].entry] = r;
      order[k] = static_cast<std::uint32_t>(first + k);
    }
    HoareSort(rank, order, low, low, high);
  }
  // The entries move along the cycles of the order, without a second list;
  // a position done holds its own number.
  for (std::size_t k = 0; k < count; ++k) {
    if (order[k] == first + k) continue;
    const AreaEntry held = area_list[first + k];
    std::size_t at = k;
    for (;;) {
      const std::size_t from = order[at] - first;
      order[at] = static_cast<std::uint32_t>(first + at);
      if (from == k) {
        area_list[first + at] = held;
        break;
      }
      area_list[first + at] = area_list[first + from];
      at = from;
    }
  }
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
