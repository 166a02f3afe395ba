#ifndef VX_MAILER_FOLDER_TITLE_H_
#define VX_MAILER_FOLDER_TITLE_H_

#include <cstddef>
#include <cstdint>
#include <span>

#include "common/record.h"
#include "config/descriptions.h"
#include "mailer/folder_commands.h"

namespace vx {

constexpr std::size_t kFolderTitleSize = 41;

/// A folder's title from its area record: the tag, replaced by a non-empty
/// description with Description on, and by the descriptions file's line for
/// `tag_crc` with External on. Fills the 41 bytes of the title field: at
/// most 40 characters, the last byte always NUL.
void FolderTitle(const RecordReader& area, std::uint32_t tag_crc, const FolderSwitches& switches,
                 const DescriptionTable& descriptions,
                 std::span<std::uint8_t, kFolderTitleSize> title);

}  // namespace vx

#endif  // VX_MAILER_FOLDER_TITLE_H_
