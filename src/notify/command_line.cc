/*
 * Turns the program's arguments into a NotifyCommand and decides which nodes a target with zero
 * parts covers; when usage is set, the target has not been parsed.
 */
#include "notify/command_line.h"

#include "common/fido_address_text.h"
#include "common/text.h"

namespace vx {

NotifyCommand ReadCommandLine(const std::vector<std::string>& arguments) {
  NotifyCommand command;
  if (arguments.empty()) {
    command.usage = true;
    return command;
  }
  std::string text;
  for (const std::string& argument : arguments) {
    const char letter = CommandLetter(argument, {"UNLINKED", "LIST"});
    if (letter == 'U')
      command.unlinked = true;
    else if (letter == 'L')
      command.list_only = true;
    else
      text = Counted(text + argument);
  }
  command.address_text = TrimBlanks(text);
  // The text is empty when only keywords were given, so LIST alone asks for the usage. Blanks at
  // the ends are already gone; one found here is inside the address.
  if (text.empty() || command.address_text.find_first_of(" ?") != std::string::npos) {
    command.usage = true;
    return command;
  }
  command.target = ParseAddress(command.address_text);
  return command;
}

bool WildcardSelects(const FidoAddress& target, const FidoAddress& entry) {
  // The first zero part decides, so 2:0/5 selects all of zone 2.
  if (target.zone == 0) return true;
  if (target.net == 0) return entry.zone == target.zone;
  if (target.node == 0) return entry.zone == target.zone && entry.net == target.net;
  if (target.point == 0)
    return entry.zone == target.zone && entry.net == target.net && entry.node == target.node;
  return false;
}

}  // namespace vx
