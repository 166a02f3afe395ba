#include "config/descriptions.h"

#include <algorithm>

#include "common/crc.h"
#include "common/dos_paths.h"
#include "common/text.h"
#include "common/text_file.h"

namespace vx {

bool DescriptionTable::LoadDescriptions(Platform& platform, const std::string& file_name) {
  TextFileReader reader;
  if (reader.Open(platform.files, ProgramDirectory(platform) + file_name) != 0) return false;
  std::string line;
  while (!reader.AtEnd() && entries_.size() < kMaxEntries) {
    reader.ReadLine(&line);
    line = TrimBlanks(line);
    if (line.empty() || line[0] == ';') continue;
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    // A line that finds no memory for its entry is dropped; reading goes on.
    MemoryInfo& memory = platform.memory;
    if (std::min(memory.LargestFreeBlock(), memory.FreeMemory()) <= kEntryBytes) continue;
    std::string text = TrimBlanks(std::string_view(line).substr(blank));
    if (text.size() > kMaxText) text.resize(kMaxText);
    entries_.push_back({UpperCrc32(std::string_view(line).substr(0, blank)), std::move(text)});
  }
  return true;
}

const std::string* DescriptionTable::FindDescription(std::uint32_t tag_crc) const {
  const std::string* found = nullptr;
  for (const DescriptionEntry& entry : entries_)
    if (entry.tag_crc == tag_crc) found = &entry.text;
  return found;
}

}  // namespace vx
