/*
 * Takes a notify run from start-up to its exit code: the configuration and the command line are
 * read, then the messages are written for the one node named or for each node index entry that a
 * wildcard selects. One NotifyRun carries the message numbers and MSGID serials from node to node,
 * and one record buffer is filled by LookUp before ProcessNode reads it. LookUp does not return on
 * failure, so the code after it can rely on a node that was found.
 */
#include "notify/notify_driver.h"

#include <array>
#include <memory>

#include "common/dos_paths.h"
#include "common/fido_address_text.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "notify/command_line.h"
#include "notify/notify_report.h"
#include "notify/notify_run.h"
#include "notify/rescan_semaphore.h"

namespace vx {
namespace {

constexpr int kConfigError = 250;
constexpr const char* kUsage = "Usage   : VX-NOT < address > <UNLINKED> <LIST>";

using NodeBuffer = std::array<std::uint8_t, node_record::kSize>;

int ShowUsage(Frame& frame) {
  frame.WriteAt(1, frame.status_row, kUsage, colour::kCyan, colour::kBlack);
  // The second row added leaves one blank row between the usage line and the cursor.
  frame.status_row += 2;
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row);
  return 0;
}

// The error text of the configuration on the status row, then `code`.
[[noreturn]] void EndWithConfigError(Frame& frame, EchoConfig& config, int code) {
  frame.StatusLine(config.error_text, colour::kLightRed);
  frame.SetCursor(1, frame.status_row);
  frame.ShowCursor();
  Halt(code);
}

// Reads the node into `record`; ends the program when that fails or the
// node is not in the node file.
void LookUp(Frame& frame, EchoConfig& config, NodeBuffer& record, const FidoAddress& a, int count,
            const NotifyCommand& command) {
  config.LookupNode(record, a.zone, a.net, a.node, a.point, count);
  // The configuration's own code becomes the exit code here, while a failed index load in Body
  // ends with 250 whatever the code.
  if (config.error_code > 0) EndWithConfigError(frame, config, config.error_code);
  // Zone 0 in the record stands for a node not found, which error_code does not report.
  if (RecordReader(record).Address(node_record::kAddress).zone == 0) {
    frame.StatusLine("Node : " + command.address_text + " not found in Vexlo node file.",
                     colour::kLightRed);
    config.FreeNodeIndex();
    frame.ShowCursor();
    frame.SetCursor(1, frame.status_row);
    Halt(kConfigError);
  }
}

void ProcessNode(NotifyRun& run, const NodeBuffer& record, const std::string& semaphore_dir) {
  Frame& frame = run.frame;
  const RecordReader node(record);
  frame.Write("Writing Notify for Node: " + AddressWithPoint(node.Address(node_record::kAddress)) +
              "\r\n");
  WriteNotify(run, node);
  DropRescanSemaphore(frame.platform().files, semaphore_dir,
                      run.config.System().Get(system_record::kMailer));
  // Moved on only after the node is done, so an error inside WriteNotify is still written over
  // this node's progress line.
  frame.status_row = frame.CursorRow();
}

int Body(Frame& frame) {
  Platform& platform = frame.platform();
  auto config = std::make_unique<EchoConfig>(platform);
  config->ReadSystemFile();
  if (config->error_code > 0) return EndAfterSystemFileError(frame, config);
  frame.StatusLine(VersionLine(*config), colour::kCyan);

  const NotifyCommand command = ReadCommandLine(platform.environment.Arguments());
  if (command.usage) return ShowUsage(frame);

  const std::string semaphore_dir = config->System().Text(system_record::kSemaphoreDir);
  NotifyRun run(frame, *config, ProgramTitle(ProgramKind::kNotify), command.unlinked,
                MessageNumbers(platform.files, config->netmail_dir),
                MsgIdSerials(platform.files, config->netmail_dir + kMsgIdStateName));

  const int count = config->LoadNodeIndex();
  if (config->error_code != 0) EndWithConfigError(frame, *config, kConfigError);
  frame.SetTextColour(colour::kCyan);
  frame.SetCursor(1, frame.status_row);

  NodeBuffer record{};
  // The star is sought in the whole command tail, so `2:280/100 *` takes the wildcard path too.
  if (CommandTail(platform.environment).find('*') != std::string::npos) {
    for (int i = 1; i <= count; ++i) {
      const FidoAddress entry = config->NodeIndexEntry(i).Address(node_index_entry::kAddress);
      if (!WildcardSelects(command.target, entry)) continue;
      LookUp(frame, *config, record, entry, count, command);
      // The option is read from the node record, so the filter has to follow LookUp; a single node
      // named below is not filtered.
      if (command.list_only &&
          (RecordReader(record).Get(node_record::kOptions) & node_record::kOptionNoNotify))
        continue;
      ProcessNode(run, record, semaphore_dir);
    }
  } else {
    LookUp(frame, *config, record, command.target, count, command);
    ProcessNode(run, record, semaphore_dir);
  }
  config->FreeNodeIndex();
  run.serials.Finish();
  config.reset();
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunNotify(Platform& platform) { return RunProgram(platform, ProgramKind::kNotify, Body); }

}  // namespace vx
