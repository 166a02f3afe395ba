#ifndef VX_MAILER_MAILER_RUN_H_
#define VX_MAILER_MAILER_RUN_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/record.h"
#include "mailer/folder_commands.h"

namespace vx {

class AsideFile;
class EchoConfig;
class Frame;
class MailerSystemFile;

/// The start both mailers' runs share: the commands read (anything else
/// shows the usage screen), SETUP.VX read and its version line shown.
/// Empty when the run goes on with `*config`, else the run's exit code.
std::optional<int> StartFolderRun(Frame& frame, const FolderUsage& usage, FolderSwitches* switches,
                                  std::unique_ptr<EchoConfig>* config);

/// The end both mailers' runs share: the system file saved aside, its line
/// written over the folder walk's row, sealed, then the two new files put
/// in place one right after the other. Stops the run on errors; a failure
/// of the folder file is the run-time error at `folder_location`.
void SaveSystemAndFolders(Frame& frame, MailerSystemFile& system, AsideFile& folders,
                          const std::string& system_line, std::uint16_t folder_location);

/// Makes `line` the progress row of one area: the 51 bytes of its tag field
/// as they stand, then seven blanks.
void WritingAreaLine(const RecordReader& area, std::string* line);

/// Ends the run after an error: `line` on the status row, over whatever
/// that row held (advancing past it when `advance`), the cursor shown at
/// column 1 of the status row, exit `code`.
[[noreturn]] void StopRun(Frame& frame, std::string_view line, int colour, bool advance, int code);

}  // namespace vx

#endif  // VX_MAILER_MAILER_RUN_H_
