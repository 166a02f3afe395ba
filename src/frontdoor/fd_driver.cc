#include "frontdoor/fd_driver.h"

#include <memory>

#include "common/aside_file.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "config/echo_config.h"
#include "frontdoor/fd_folders.h"
#include "frontdoor/front_door_setup.h"
#include "mailer/folder_commands.h"
#include "mailer/mailer_run.h"
#include "mailer/mailer_tables.h"

namespace vx {
namespace {

constexpr std::uint16_t kFolderCommitLocation = 0x0511;

constexpr FolderUsage kUsage{"Usage   : VX2FD  < commands > ", 7, 9};

int Body(Frame& frame) {
  Platform& platform = frame.platform();
  FolderSwitches switches;
  if (!ReadFolderCommands(platform.environment, &switches)) return ShowFolderUsage(frame, kUsage);

  auto config = std::make_unique<EchoConfig>(platform);
  config->ReadSystemFile();
  if (config->last_error > 0) return EndAfterSystemFileError(frame, config);
  frame.StatusLine(VersionLine(*config), colour::kCyan);

  const int count = config->LoadAreaIndex(switches.groupsort);
  if (config->last_error > 0) StopRun(frame, config->last_error_text, colour::kLightRed, true, 255);

  FrontDoorSetup setup(platform);
  setup.Load();
  if (setup.error_code != 0) StopRun(frame, setup.error_text, colour::kLightRed, false, 250);
  RecordWriter record = setup.Record();
  CopyOriginLines(*config, record);

  const std::string folder_path = setup.SystemPath() + "FOLDER.FD";
  frame.StatusLine("Writing " + platform.files.FullPath(folder_path) + ".", colour::kCyan);
  // FOLDER.FD goes in place only once SETUP.FD holds the lines and addresses
  // its folders refer to; a run that stops earlier leaves both as they were.
  AsideFile folders(platform.files);
  WriteFoldersFD(frame, *config, setup, switches, count, folder_path, folders);

  setup.SaveAside();
  if (setup.error_code != 0) StopRun(frame, setup.error_text, colour::kLightRed, false, 250);
  --frame.status_row;
  // Over the row the folder walk blanked to its own width, which has always
  // left the rest of a long tag standing.
  frame.StatusLineOver("Writing " + setup.directory() + "SETUP.FD", colour::kCyan);
  setup.UpdateChecksums();
  if (setup.error_code != 0) StopRun(frame, setup.error_text, colour::kLightRed, false, 250);
  // Both new files are on disk before either goes in, and they go in one
  // right after the other: nothing finds the new SETUP.FD beside the old
  // FOLDER.FD for longer than two renames.
  CheckIo(folders.Finish(), kFolderCommitLocation);
  const int folders_code = setup.SaveWith(folders);
  if (setup.error_code != 0) StopRun(frame, setup.error_text, colour::kLightRed, false, 250);
  CheckIo(folders_code, kFolderCommitLocation);

  config.reset();
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunFrontDoor(Platform& platform) { return RunProgram(platform, ProgramKind::kFrontDoor, Body); }

}  // namespace vx
