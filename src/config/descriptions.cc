#include "config/descriptions.h"

#include <algorithm>

#include "common/crc.h"
#include "common/dos_paths.h"
#include "common/text_file.h"

namespace vx {
namespace {

// The text without its leading and trailing blanks; lines come at most 255
// characters long, so this is TrimBlanks without a copy.
std::string_view WithoutBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

DescriptionEntry::DescriptionEntry(std::uint32_t crc, std::string_view description)
    : tag_crc(crc) {
  // The mailers' titles end at a NUL, so the BBS's names end there too.
  description = description.substr(0, std::min(description.size(), kMaxText));
  description = description.substr(0, description.find('\0'));
  length = static_cast<std::uint8_t>(description.size());
  std::copy_n(description.begin(), length, chars.begin());
}

int DescriptionTable::LoadDescriptions(Platform& platform, const std::string& file_name) {
  TextFileReader reader;
  if (int code = reader.Open(platform.files, ProgramDirectory(platform) + file_name); code != 0)
    return code;
  std::string read;
  entries_.reserve(kMaxEntries);
  // Sized once for what the file can hold, not doubled along the way; a
  // file too large to be held at once may fill the table.
  const std::size_t lines = reader.AtEnd() ? 0 : reader.LinesLeft();
  Reserve(std::min(kMaxEntries, entries_.size() + std::min(lines, kMaxEntries)));
  while (!reader.AtEnd() && entries_.size() < kMaxEntries) {
    reader.ReadLine(&read);
    const std::string_view line = WithoutBlanks(read);
    if (line.empty() || line[0] == ';') continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    // A line that finds no memory for its entry is dropped; reading goes on.
    MemoryInfo& memory = platform.memory;
    if (std::min(memory.LargestFreeBlock(), memory.FreeMemory()) <= kEntryBytes) continue;
    Add(DescriptionEntry(UpperCrc32(line.substr(0, blank)), WithoutBlanks(line.substr(blank))));
  }
  // Once the table is full the rest of the file is not read.
  reader.Close();
  return 0;
}

const DescriptionEntry* DescriptionTable::FindDescription(std::uint32_t tag_crc) const {
  const Slot* slot = SlotOf(tag_crc);
  return slot ? &entries_[slot->last] : nullptr;
}

const DescriptionEntry* DescriptionTable::FindFirstDescription(std::uint32_t tag_crc) const {
  const Slot* slot = SlotOf(tag_crc);
  return slot ? &entries_[slot->first] : nullptr;
}

void DescriptionTable::ReleaseDescriptions() {
  entries_.clear();
  slots_.clear();
  used_slots_ = 0;
}

void DescriptionTable::Reserve(std::size_t entries) {
  std::size_t size = std::max<std::size_t>(64, slots_.size());
  while (size < 2 * entries) size *= 2;
  if (size == slots_.size()) return;
  std::vector<Slot> old(size);
  old.swap(slots_);
  for (const Slot& slot : old)
    if (slot.first != kNoEntry) slots_[Place(slot.tag_crc)] = slot;
}

void DescriptionTable::Add(const DescriptionEntry& entry) {
  if (2 * (used_slots_ + 1) > slots_.size()) Reserve(used_slots_ + 1);
  const auto position = static_cast<std::uint32_t>(entries_.size());
  Slot& slot = slots_[Place(entry.tag_crc)];
  if (slot.first == kNoEntry) {
    slot = {entry.tag_crc, position, position};
    ++used_slots_;
  } else {
    slot.last = position;
  }
  entries_.push_back(entry);
}

const DescriptionTable::Slot* DescriptionTable::SlotOf(std::uint32_t tag_crc) const {
  if (slots_.empty()) return nullptr;
  const Slot& slot = slots_[Place(tag_crc)];
  return slot.first == kNoEntry ? nullptr : &slot;
}

// The slot of `tag_crc`, or the free one where it goes.
std::size_t DescriptionTable::Place(std::uint32_t tag_crc) const {
  const std::size_t mask = slots_.size() - 1;
  std::uint32_t hash = (tag_crc ^ (tag_crc >> 16)) * std::uint32_t{0x9E3779B1};
  std::size_t i = (hash ^ (hash >> 15)) & mask;
  while (slots_[i].first != kNoEntry && slots_[i].tag_crc != tag_crc) i = (i + 1) & mask;
  return i;
}

}  // namespace vx
