#ifndef VX_CONFIG_DESCRIPTIONS_H_
#define VX_CONFIG_DESCRIPTIONS_H_

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace vx {

struct DescriptionEntry {
  static constexpr std::size_t kMaxText = 40;

  std::uint32_t tag_crc = 0;  ///< UpperCrc32 of the tag
  std::uint8_t length = 0;
  std::array<char, kMaxText> chars{};  ///< held in place: thousands of them

  DescriptionEntry() = default;
  /// Keeps the first kMaxText characters of `description`, up to its
  /// first NUL.
  DescriptionEntry(std::uint32_t crc, std::string_view description);
  std::string_view text() const { return {chars.data(), length}; }
};

/// External area descriptions from a file beside the program.
class DescriptionTable {
 public:
  static constexpr std::size_t kMaxEntries = 5000;
  static constexpr std::size_t kMaxText = DescriptionEntry::kMaxText;
  static constexpr std::uint32_t kEntryBytes = 45;

  /// Adds the entries of `file_name` in the program's own directory; the
  /// DOS code of a failed open, 0 once read. A line that finds no memory for
  /// its entry is dropped.
  [[nodiscard]] int LoadDescriptions(Platform& platform, const std::string& file_name);
  /// The last entry with this tag CRC, or null.
  const DescriptionEntry* FindDescription(std::uint32_t tag_crc) const;
  /// The first entry with this tag CRC, or null.
  const DescriptionEntry* FindFirstDescription(std::uint32_t tag_crc) const;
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

  void Add(const DescriptionEntry& entry);
  /// Room in the slots for `entries` tag CRCs.
  void Reserve(std::size_t entries);
  const Slot* SlotOf(std::uint32_t tag_crc) const;
  std::size_t Place(std::uint32_t tag_crc) const;

  std::vector<DescriptionEntry> entries_;
  std::vector<Slot> slots_;  ///< open addressing; a power of two, at most half in use
  std::size_t used_slots_ = 0;
};

}  // namespace vx

#endif  // VX_CONFIG_DESCRIPTIONS_H_
