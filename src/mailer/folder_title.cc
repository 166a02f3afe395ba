/*
 * Fills a folder's title field from the first source that applies: external line, area
 * description, then tag.
 */
#include "mailer/folder_title.h"

#include <algorithm>

#include "config/area_file_image.h"
#include "formats/area_file.h"

namespace vx {
namespace {
constexpr std::size_t kTitleText = kFolderTitleSize - 1;
}

void FolderTitle(const RecordReader& area, std::uint32_t tag_crc, const FolderSwitches& switches,
                 const DescriptionTable& descriptions,
                 std::span<std::uint8_t, kFolderTitleSize> title) {
  namespace ar = area_record;
  const std::span<std::uint8_t> text = title.first(kTitleText);
  // Set first, because both ways below fill only the 40 bytes before it.
  title[kTitleText] = 0;
  if (switches.external) {
    // A tag CRC without an entry falls through to the description or tag.
    if (const DescriptionEntry* found = descriptions.FindDescription(tag_crc)) {
      const std::size_t n = std::min(found->text().size(), kTitleText);
      std::copy_n(found->text().begin(), n, text.begin());
      // A 12-character line leaves bytes 12 to 39 zero; a 45-character one is cut to 40.
      std::fill(text.begin() + static_cast<long>(n), text.end(), 0);
      return;
    }
  }
  // The field bytes go over as they stand, whatever follows a NUL in them.
  const bool described = switches.description && area.Byte(ar::kDescription.offset) != 0;
  CopyRecordBytes(area, described ? ar::kDescription.offset : ar::kTag.offset, text);
}

}  // namespace vx
