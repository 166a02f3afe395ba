#ifndef VX_INTERMAIL_IM_FOLDERS_H_
#define VX_INTERMAIL_IM_FOLDERS_H_

#include <cstdint>

#include "common/aside_file.h"
#include "mailer/folder_commands.h"

namespace vx {

class EchoConfig;
class Frame;
class InterMailSystem;

/// InterMail's file type for a storage kind; 0 where none is defined.
std::uint8_t InterMailFileType(std::uint8_t storage_kind);
/// InterMail's behaviour flags for an area.
std::uint32_t InterMailBehaviour(std::uint8_t storage_kind, std::uint8_t area_kind);

/// Loads the area index and writes one folder per area into `folders`, a
/// new version of IMFOLDER.CFG that the caller commits, entering the origin
/// lines and addresses they use into `system`. Stops the run on the walk's
/// errors.
void WriteFoldersIM(Frame& frame, EchoConfig& config, InterMailSystem& system,
                    const FolderSwitches& switches, AsideFile& folders);

}  // namespace vx

#endif  // VX_INTERMAIL_IM_FOLDERS_H_
