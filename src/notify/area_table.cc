#include "notify/area_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "formats/area_file.h"

namespace vx {
namespace {

constexpr std::uint32_t kNoArea = std::numeric_limits<std::uint32_t>::max();
// What the hash map takes per address, about.
constexpr std::size_t kPerAddress = 64;

std::uint64_t Key(const std::uint8_t* address) {
  static_assert(sizeof(SlotAddress) == sizeof(std::uint64_t));
  std::uint64_t key;
  std::memcpy(&key, address, sizeof key);
  return key;
}

}  // namespace

void AreaTable::Clear() {
  lines_.clear();
  line_ends_.clear();
  offered_.clear();
  addresses_.clear();
  link_begins_.clear();
  links_.clear();
}

// Fast path: VX-NOT makes every node's lists from this table instead of
// passes over AREAFILE.VX. The lists must be those the passes make, with
// their rules for damaged headers and cut-short blocks; AreaTableTest
// (ExpectSameLists) compares the two on every node and group set. With the
// kept file copy and one reused message buffer it took `VX-NOT * U` on the
// 2000-node hub from 2.1 s to 283 ms (bench/README.md). Benchmark
// (scripts/bench) before changing it.
bool AreaTable::Build(AreaPass& pass, const AkaTexts& akas, std::size_t budget) {
  Clear();
  // Offsets into the lines are 32-bit.
  budget = std::min<std::size_t>(budget, std::numeric_limits<std::uint32_t>::max());
  std::vector<std::uint32_t> groups;        // per area its offer bit
  std::vector<std::uint32_t> slot_ends;     // per area where its slots end in slot_numbers
  std::vector<std::uint32_t> slot_numbers;  // per whole slot the number of its address
  std::vector<std::uint32_t> last;          // per address the last area counted for it
  auto bytes = [&] {
    return lines_.capacity() +
           4 * (line_ends_.capacity() + groups.capacity() + slot_ends.capacity() +
                slot_numbers.capacity() + last.capacity() + link_begins_.capacity()) +
           kPerAddress * addresses_.size();
  };

  AreaBlock block;
  pass.Start();
  for (std::uint32_t area = 0; pass.Next(&block); ++area) {
    lines_ += AreaLine(akas, block);
    lines_ += "\r\n";
    const std::size_t begin = line_ends_.empty() ? 0 : line_ends_.back();
    line_ends_.push_back(static_cast<std::uint32_t>(lines_.size()));
    groups.push_back(block.OfferBit());
    for (std::size_t i = 0; i + area_link::kSize <= block.slots.size(); i += area_link::kSize) {
      const std::uint64_t key = Key(block.slots.data() + i + area_link::kAddress.offset);
      const auto [at, added] =
          addresses_.try_emplace(key, static_cast<std::uint32_t>(addresses_.size()));
      const std::uint32_t number = at->second;
      if (added) {
        link_begins_.push_back(0);
        last.push_back(kNoArea);
      }
      // An address twice in one area counts once.
      if (last[number] != area) {
        last[number] = area;
        ++link_begins_[number];
      }
      slot_numbers.push_back(number);
    }
    slot_ends.push_back(static_cast<std::uint32_t>(slot_numbers.size()));
    if (bytes() > budget || lines_.size() - begin > kLineCopy) {
      *this = AreaTable();
      return false;
    }
  }

  lines_.append(kLineCopy, ' ');
  // The counts become the beginnings, with the end of the last one after them.
  std::uint32_t total = 0;
  for (std::uint32_t& begin : link_begins_) total += std::exchange(begin, total);
  link_begins_.push_back(total);
  links_.resize(total);
  std::vector<std::uint32_t>& next = last;
  std::copy(link_begins_.begin(), link_begins_.end() - 1, next.begin());
  std::uint32_t slot = 0;
  for (std::uint32_t area = 0; area < slot_ends.size(); ++area) {
    for (; slot < slot_ends[area]; ++slot) {
      const std::uint32_t number = slot_numbers[slot];
      if (next[number] > link_begins_[number] && links_[next[number] - 1] == area) continue;
      links_[next[number]++] = area;
    }
  }

  offered_.assign((groups.size() + 63) / 64 * 32, 0);
  for (std::size_t area = 0; area < groups.size(); ++area)
    if (groups[area] != 0)
      offered_[area / 64 * 32 + static_cast<std::size_t>(std::countr_zero(groups[area]))] |=
          std::uint64_t{1} << (area % 64);
  return true;
}

std::span<const std::uint32_t> AreaTable::LinkedTo(const SlotAddress& node) const {
  const auto at = addresses_.find(Key(node.data()));
  if (at == addresses_.end()) return {};
  const std::uint32_t number = at->second;
  return std::span<const std::uint32_t>(links_).subspan(
      link_begins_[number], link_begins_[number + 1] - link_begins_[number]);
}

}  // namespace vx
