/*
 * Composes the progress lines of a mailer run and ends a run with a last message on the frame's
 * status row.
 */
#include "frontdoor/mailer_run.h"

#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/echo_config.h"

namespace vx {

std::string VersionLine(const EchoConfig& config) {
  return "Reading : Vexlo v" + Dec(config.MajorVersion()) + "." + Dec2(config.MinorVersion()) +
         " configuration.";
}

std::string WritingAreaLine(std::string_view tag_field) {
  return "Writing area: " + std::string(tag_field) + std::string(7, ' ');
}

void StopRun(Frame& frame, std::string_view line, int colour, bool advance, int code) {
  frame.WriteAt(1, frame.status_row, line, colour, colour::kBlack);
  // With advance the cursor ends up on the row below the message, otherwise at the start of the
  // message's own row.
  if (advance) ++frame.status_row;
  frame.ShowCursor();
  frame.SetCursor(1, frame.status_row);
  Halt(code);
}

}  // namespace vx
