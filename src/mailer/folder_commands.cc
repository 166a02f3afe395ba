/*
 * Turns the command line into folder switches and, for a caller that finds it unusable, draws the
 * usage screen. A false result from ReadFolderCommands is the cue for ShowFolderUsage.
 */
#include "mailer/folder_commands.h"

#include <string>

#include "common/frame.h"
#include "common/text.h"

namespace vx {

bool ReadFolderCommands(const Environment& environment, FolderSwitches* switches) {
  for (const std::string& argument : environment.Arguments()) {
    const char command = CommandLetter(argument, {"DESCRIPTION", "EXTERNAL", "GROUPSORT"});
    switch (command) {
      case 'D': switches->description = true; break;
      case 'E': switches->external = true; break;
      case 'G': switches->groupsort = true; break;
      // Switches set by earlier arguments stay set, so the caller must not use them after false.
      default: return false;
    }
  }
  return true;
}

int ShowFolderUsage(Frame& frame, const FolderUsage& usage) {
  // Kept fixed, so the row numbers below all count from the same first row.
  const int r = frame.status_row;
  auto line = [&frame, r](int row, std::string_view text) {
    frame.WriteAt(1, r + row, text, colour::kCyan, colour::kBlack);
  };
  line(0, usage.usage_line);
  line(2, "Commands:");
  line(4, "Description or d    Use Vexlo Area manager descriptions instead of AREA tag ");
  line(5, "External    or e    Use External desciption file instead of AREA tag ");
  line(usage.groupsort_row, "Groupsort   or g    Sort folders by group");
  // Moved below the text before the ordinary end is taken.
  frame.status_row = r + usage.end_row;
  return frame.OrdinaryEnd(0);
}

}  // namespace vx
