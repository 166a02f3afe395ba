#include "frontdoor/folder_title.h"

#include "config/area_file.h"

namespace vx {
namespace {
constexpr std::size_t kTitleText = kFolderTitleSize - 1;
}

std::string FolderTitle(const RecordReader& area, std::uint32_t tag_crc,
                        const FolderSwitches& switches, const DescriptionTable& descriptions) {
  namespace ar = area_record;
  // The field bytes go over as they stand, whatever follows a NUL in them.
  std::string title = area.Raw(ar::kTag.offset, kTitleText);
  if (switches.description && area.Byte(ar::kDescription.offset) != 0)
    title = area.Raw(ar::kDescription.offset, kTitleText);
  if (switches.external) {
    if (const std::string* text = descriptions.FindDescription(tag_crc)) {
      title = text->substr(0, kTitleText);
      title.resize(kTitleText, '\0');
    }
  }
  title.push_back('\0');
  return title;
}

}  // namespace vx
