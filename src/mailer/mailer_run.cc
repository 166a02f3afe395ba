#include "mailer/mailer_run.h"

#include <algorithm>
#include <span>

#include "common/aside_file.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "formats/area_file.h"
#include "config/area_file_image.h"
#include "config/echo_config.h"
#include "mailer/mailer_system_file.h"

namespace vx {

std::optional<int> StartFolderRun(Frame& frame, const FolderUsage& usage, FolderSwitches* switches,
                                  std::unique_ptr<EchoConfig>* config) {
  Platform& platform = frame.platform();
  if (!ReadFolderCommands(platform.environment, switches)) return ShowFolderUsage(frame, usage);
  *config = std::make_unique<EchoConfig>(platform);
  (*config)->ReadSystemFile();
  if ((*config)->error_code > 0) return EndAfterSystemFileError(frame, *config);
  frame.StatusLine(VersionLine(**config), colour::kCyan);
  return std::nullopt;
}

void SaveSystemAndFolders(Frame& frame, MailerSystemFile& system, AsideFile& folders,
                          const std::string& system_line, std::uint16_t folder_location) {
  auto stop_on_error = [&frame, &system] {
    if (system.error_code != 0) StopRun(frame, system.error_text, colour::kLightRed, false, 250);
  };
  system.SaveAside();
  stop_on_error();
  --frame.status_row;
  // Over the row the folder walk blanked to its own width, which has always
  // left the rest of a long tag standing.
  frame.StatusLineOver(system_line, colour::kCyan);
  system.UpdateChecksums();
  stop_on_error();
  // Both new files are on disk before either goes in, and they go in one
  // right after the other: nothing finds the new system file beside the old
  // folder file for longer than two renames.
  CheckIo(folders.Finish(), folder_location);
  const int folders_code = system.SaveWith(folders);
  stop_on_error();
  CheckIo(folders_code, folder_location);
}

void WritingAreaLine(const RecordReader& area, std::string* line) {
  constexpr std::string_view kLead = "Writing area: ";
  constexpr std::size_t kTrailingBlanks = 7;
  const TextField tag = area_record::kTag;
  line->assign(kLead);
  line->resize(kLead.size() + tag.width);
  auto* field = reinterpret_cast<std::uint8_t*>(line->data()) + kLead.size();
  CopyRecordBytes(area, tag.offset, std::span(field, tag.width));
  line->append(kTrailingBlanks, ' ');
}

void StopRun(Frame& frame, std::string_view line, int colour, bool advance, int code) {
  const int rows = frame.WriteLine(frame.status_row, line, colour);
  if (advance) frame.status_row += std::max(1, rows);
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row);
  Halt(code);
}

}  // namespace vx
