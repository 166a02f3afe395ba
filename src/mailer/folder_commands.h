#ifndef VX_MAILER_FOLDER_COMMANDS_H_
#define VX_MAILER_FOLDER_COMMANDS_H_

#include <string_view>

#include "platform/platform.h"

namespace vx {

class Frame;

/// The switches of the folder converters; all off unless given.
struct FolderSwitches {
  bool description = false;  ///< title from the area manager's description
  bool external = false;     ///< title from the descriptions file
  bool groupsort = false;    ///< folders in group order
};

/// Reads every argument as one command: DESCRIPTION, EXTERNAL, GROUPSORT or
/// their first letter, in any case, order and number. False at the first
/// argument that is none of these.
bool ReadFolderCommands(const Environment& environment, FolderSwitches* switches);

/// The program's own rows of the usage screen.
struct FolderUsage {
  std::string_view usage_line;
  int groupsort_row;  ///< counted from the first usage row
  int end_row;        ///< StatusRow afterwards, counted the same way
};

/// Writes the usage screen from StatusRow on and takes the ordinary end.
int ShowFolderUsage(Frame& frame, const FolderUsage& usage);

}  // namespace vx

#endif  // VX_MAILER_FOLDER_COMMANDS_H_
