/*
 * Builds InterMail's folder file from the configured message areas and updates FD.SYS to match.
 * Body gets the switches and configuration from the common start-up, loads FD.SYS, copies the
 * origin lines into its record, writes the folders to an aside file and hands both to one final
 * save. RunProgram wraps Body and gives its exit code to the caller.
 */
#include "intermail/im_driver.h"

#include <memory>
#include <optional>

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
  std::unique_ptr<EchoConfig> config;
  // A value here means that the run is already over and is its exit code. Without one, config is
  // set and may be dereferenced below.
  if (std::optional<int> ended = StartFolderRun(frame, kUsage, &switches, &config)) return *ended;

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
  // The folder walk is the last user of the configuration, so it is freed before the save; system
  // must live on, as the save needs its record and directory.
  config.reset();
  SaveSystemAndFolders(frame, system, folders, "Writing : " + UpperStr(system.directory()) + "FD.SYS.",
                       kFolderCommitLocation);
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunInterMail(Platform& platform) { return RunProgram(platform, ProgramKind::kInterMail, Body); }

}  // namespace vx
