#ifndef VX_CONFIG_DESCRIPTIONS_H_
#define VX_CONFIG_DESCRIPTIONS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace vx {

struct DescriptionEntry {
  std::uint32_t tag_crc = 0;  ///< UpperCrc32 of the tag
  std::string text;           ///< at most 40 characters
};

/// External area descriptions from a file beside the program.
class DescriptionTable {
 public:
  static constexpr std::size_t kMaxEntries = 5000;
  static constexpr std::size_t kMaxText = 40;
  static constexpr std::uint32_t kEntryBytes = 45;

  /// Adds the entries of `file_name` in the program's own directory; false
  /// when it cannot be opened. A line that finds no memory for its entry is
  /// dropped.
  bool LoadDescriptions(Platform& platform, const std::string& file_name);
  /// The description of the last entry with this tag CRC, or null.
  const std::string* FindDescription(std::uint32_t tag_crc) const;
  /// The description of the first entry with this tag CRC, or null.
  const std::string* FindFirstDescription(std::uint32_t tag_crc) const;
  void ReleaseDescriptions();
  const std::vector<DescriptionEntry>& entries() const { return entries_; }

 private:
  /// The first and last entry of one tag CRC.
  struct Slot {
    std::uint32_t tag_crc = 0;
    std::uint32_t first = kNoEntry;
    std::uint32_t last = kNoEntry;
  };
  static constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

  void Add(DescriptionEntry entry);
  const Slot* SlotOf(std::uint32_t tag_crc) const;
  std::size_t Place(std::uint32_t tag_crc) const;

  std::vector<DescriptionEntry> entries_;
  std::vector<Slot> slots_;  ///< open addressing; a power of two, at most half in use
  std::size_t used_slots_ = 0;
};

}  // namespace vx

#endif  // VX_CONFIG_DESCRIPTIONS_H_
