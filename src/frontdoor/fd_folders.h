#ifndef VX_FRONTDOOR_FD_FOLDERS_H_
#define VX_FRONTDOOR_FD_FOLDERS_H_

#include <cstdint>
#include <string>

#include "common/aside_file.h"
#include "mailer/folder_commands.h"

namespace vx {

class EchoConfig;
class Frame;
class FrontDoorSetup;

/// FrontDoor's behaviour flags for an area; false when its storage kind
/// gives it no folder.
bool FrontDoorBehaviour(std::uint8_t storage_kind, std::uint8_t area_kind, std::uint32_t* flags);

/// Writes one folder per area of the `count` loaded ones into `folders`, a
/// new version of FOLDER.FD at `path` that the caller commits, and enters
/// the origin lines and addresses they use into `setup`. Stops the run on
/// the walk's errors.
void WriteFoldersFD(Frame& frame, const EchoConfig& config, FrontDoorSetup& setup,
                    const FolderSwitches& switches, int count, const std::string& path,
                    AsideFile& folders);

}  // namespace vx

#endif  // VX_FRONTDOOR_FD_FOLDERS_H_
