#include "intermail/im_driver.h"

#include <memory>

#include "common/aside_file.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"
#include "intermail/im_folders.h"
#include "intermail/inter_mail_system.h"
#include "mailer/folder_commands.h"
#include "mailer/mailer_run.h"
#include "mailer/mailer_tables.h"

namespace vx {
namespace {

constexpr std::uint16_t kFolderCommitLocation = 0x0611;

constexpr FolderUsage kUsage{"Usage   : VX2IM < commands > ", 6, 8};

int Body(Frame& frame) {
  Platform& platform = frame.platform();
  FolderSwitches switches;
  if (!ReadFolderCommands(platform.environment, &switches)) return ShowFolderUsage(frame, kUsage);

  auto config = std::make_unique<EchoConfig>(platform);
  config->ReadSystemFile();
  if (config->last_error > 0) return EndAfterSystemFileError(frame, config);
  frame.StatusLine(VersionLine(*config), colour::kCyan);

  InterMailSystem system(platform);
  system.Load();
  if (system.error_code != 0) StopRun(frame, system.error_text, colour::kLightRed, true, 250);
  RecordWriter record = system.Record();
  CopyOriginLines(*config, record);
  frame.ReleaseTimeSlice();

  // IMFOLDER.CFG goes in place only once FD.SYS holds the lines and
  // addresses its folders refer to; a run that stops earlier leaves both.
  AsideFile folders(platform.files);
  WriteFoldersIM(frame, *config, system, switches, folders);
  config.reset();

  system.SaveAside();
  if (system.error_code != 0) StopRun(frame, system.error_text, colour::kLightRed, false, 250);
  --frame.status_row;
  // Over the row the folder walk blanked to its own width, which has always
  // left the rest of a long tag standing.
  frame.StatusLineOver("Writing : " + UpperStr(system.directory()) + "FD.SYS.", colour::kCyan);
  system.UpdateChecksums();
  if (system.error_code != 0) StopRun(frame, system.error_text, colour::kLightRed, false, 250);
  // Both new files are on disk before either goes in, and they go in one
  // right after the other: nothing finds the new FD.SYS beside the old
  // IMFOLDER.CFG for longer than two renames.
  CheckIo(folders.Finish(), kFolderCommitLocation);
  const int folders_code = system.SaveWith(folders);
  if (system.error_code != 0) StopRun(frame, system.error_text, colour::kLightRed, false, 250);
  CheckIo(folders_code, kFolderCommitLocation);
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunInterMail(Platform& platform) { return RunProgram(platform, ProgramKind::kInterMail, Body); }

}  // namespace vx
