#ifndef VX_NOTIFY_AREA_TABLE_H_
#define VX_NOTIFY_AREA_TABLE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "notify/area_pass.h"
#include "notify/report_lines.h"

namespace vx {

/// AREAFILE.VX taken apart once for the lists of many nodes: per area block
/// in file order its line of the area table and the group that may see it
/// among the unlinked areas, and per address in a link slot the areas that
/// have it. The blocks are those of an AreaPass, with all its rules for
/// damaged headers and cut-short blocks.
class AreaTable {
 public:
  /// Builds the table from the passes of `pass`; false, and the table left
  /// empty, when it would take more than `budget` bytes.
  [[nodiscard]] bool Build(AreaPass& pass, const AkaTexts& akas, std::size_t budget);
  void Clear();

  /// The number of areas.
  std::size_t size() const { return line_ends_.size(); }
  /// No line is longer; the lines are followed by as many spare bytes.
  static constexpr std::size_t kLineCopy = 96;
  /// Copies kLineCopy bytes from the start of the area's line on to `out`,
  /// at once whatever the line's length; returns that length.
  std::size_t CopyLine(std::size_t area, char* out) const {
    const std::size_t begin = area == 0 ? 0 : line_ends_[area - 1];
    std::memcpy(out, lines_.data() + begin, kLineCopy);
    return line_ends_[area] - begin;
  }
  /// The area's line of the area table, CR LF included.
  std::string_view Line(std::size_t area) const {
    const std::size_t begin = area == 0 ? 0 : line_ends_[area - 1];
    return std::string_view(lines_).substr(begin, line_ends_[area] - begin);
  }
  /// The areas with `node` in a whole link slot, in file order, each once.
  std::span<const std::uint32_t> LinkedTo(const SlotAddress& node) const;
  /// Calls `each(area)` in file order for the areas offered to a node with
  /// the group set `groups` that are not in `linked` (in file order).
  template <typename Each>
  void ForEachUnlinked(std::uint32_t groups, std::span<const std::uint32_t> linked,
                       Each each) const;

 private:
  std::string lines_;
  std::vector<std::uint32_t> line_ends_;
  /// Per 64 areas, the areas offered to each of the 32 group bits.
  std::vector<std::uint64_t> offered_;
  /// Per slot address its number, which indexes link_begins_.
  std::unordered_map<std::uint64_t, std::uint32_t> addresses_;
  std::vector<std::uint32_t> link_begins_;  ///< where each address's areas begin in links_
  std::vector<std::uint32_t> links_;
};

template <typename Each>
void AreaTable::ForEachUnlinked(std::uint32_t groups, std::span<const std::uint32_t> linked,
                                Each each) const {
  auto next_linked = linked.begin();
  for (std::size_t word = 0; word * 64 < size(); ++word) {
    std::uint64_t areas = 0;
    for (std::uint32_t g = groups; g != 0; g &= g - 1)
      areas |= offered_[word * 32 + static_cast<std::size_t>(std::countr_zero(g))];
    for (; next_linked != linked.end() && *next_linked / 64 == word; ++next_linked)
      areas &= ~(std::uint64_t{1} << (*next_linked % 64));
    for (; areas != 0; areas &= areas - 1)
      each(static_cast<std::uint32_t>(word * 64 +
                                      static_cast<std::size_t>(std::countr_zero(areas))));
  }
}

}  // namespace vx

#endif  // VX_NOTIFY_AREA_TABLE_H_
