/*
 * Runs the program from its switches to its exit code. The area index and the mailer's setup
 * record are loaded first; then the origin lines are copied, the folders are written to a file
 * kept aside, and both files are saved together. The setup record is shared by these steps, since
 * writing folders can also add origin lines and addresses to it.
 */
#include "frontdoor/fd_driver.h"

#include <memory>
#include <optional>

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
  std::unique_ptr<EchoConfig> config;
  // A value here is the exit code of a run that is already over; only without one are the switches
  // and config used below.
  if (std::optional<int> ended = StartFolderRun(frame, kUsage, &switches, &config)) return *ended;

  const int count = config->LoadAreaIndex(switches.groupsort);
  if (config->error_code > 0) StopRun(frame, config->error_text, colour::kLightRed, true, 255);

  FrontDoorSetup setup(platform);
  setup.Load();
  if (setup.error_code != 0) StopRun(frame, setup.error_text, colour::kLightRed, false, 250);
  RecordWriter record = setup.Record();
  // Must precede the folders: an area whose own origin equals one of these lines then shares its
  // slot instead of taking another.
  CopyOriginLines(*config, record);

  const std::string folder_path = setup.SystemPath() + "FOLDER.FD";
  frame.StatusLine("Writing " + platform.files.FullPath(folder_path) + ".", colour::kCyan);
  // FOLDER.FD goes in place only once SETUP.FD holds the lines and addresses
  // its folders refer to; a run that stops earlier leaves both as they were.
  AsideFile folders(platform.files);
  WriteFoldersFD(frame, *config, setup, switches, count, folder_path, folders);
  SaveSystemAndFolders(frame, setup, folders, "Writing " + setup.directory() + "SETUP.FD",
                       kFolderCommitLocation);

  config.reset();
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunFrontDoor(Platform& platform) { return RunProgram(platform, ProgramKind::kFrontDoor, Body); }

}  // namespace vx
