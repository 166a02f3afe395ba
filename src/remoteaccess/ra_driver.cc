/*
 * Runs the program from its command line to its exit code. Body reads the commands, the control
 * file, the optional descriptions and then CONFIG.RA, and hands all of it to ConvertAreas. The
 * order matters: the control file supplies the paths for CONFIG.RA, and each input failure handled
 * here halts before the conversion starts.
 */
#include "remoteaccess/ra_driver.h"

#include "common/frame.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/descriptions.h"
#include "remoteaccess/control_file.h"
#include "remoteaccess/convert_areas.h"
#include "remoteaccess/ra_config.h"

namespace vx {
namespace {

// Stops at the first argument it does not know. Modes set before that have no effect, as the
// caller then shows the usage text and ends.
bool ReadCommands(const Environment& environment, NameModes* modes) {
  for (const std::string& argument : environment.Arguments()) {
    const char command = CommandLetter(argument, {"DESCRIPTION", "EXTERNAL"});
    if (command == 'D') modes->description = true;
    else if (command == 'E') modes->external = true;
    else return false;
  }
  return true;
}

// The program's own full path without its extension. Only the file name
// is cut at its dot, so that a dot in a directory name does not cut the
// path short.
std::string ProgramStem(Platform& platform) {
  std::string path = platform.files.FullPath(platform.environment.ProgramPath());
  // "/opt/vx.d/VX2RA.EXE" gives "/opt/vx.d/VX2RA", as the dot is looked for only behind the last
  // separator.
  std::size_t name = path.find_last_of("\\/");
  name = name == std::string::npos ? 0 : name + 1;
  if (std::size_t dot = path.find('.', name); dot != std::string::npos) path.erase(dot);
  return path;
}

int ShowUsage(Frame& frame) {
  const int r = frame.status_row;
  frame.WriteAt(1, r, "Usage   : " + ProgramStem(frame.platform()) + " < commands > ", colour::kCyan,
                colour::kBlack);
  frame.WriteAt(1, r + 2, "Commands:", colour::kCyan, colour::kBlack);
  frame.WriteAt(1, r + 4, "Description   Use Vexlo Area manager descriptions instead of AREA tag ",
                colour::kCyan, colour::kBlack);
  frame.WriteAt(1, r + 5, "External      Use External descriptions instead of AREA tag (VX2RA.DES)",
                colour::kCyan, colour::kBlack);
  // WriteAt works on explicit rows, so the status row is moved on by hand: from 8 to 15, with the
  // last text on row 13.
  frame.status_row = r + 7;
  return frame.OrdinaryEnd(0);
}

int Body(Frame& frame) {
  Platform& platform = frame.platform();
  NameModes modes;
  if (!ReadCommands(platform.environment, &modes)) return ShowUsage(frame);

  ControlSettings settings;
  ReadControlFile(frame, &settings);

  DescriptionTable descriptions;
  if (modes.external) {
    if (descriptions.LoadDescriptions(platform, "VX2RA.DES") != 0) {
      frame.WriteBelow("Unable to read descriptions file");
      frame.ShowCursor();
      Halt(kNothingWritten);
    }
    // Only a pointer is kept, so the table must live until ConvertAreas returns; that is why it is
    // declared outside this block.
    modes.descriptions = &descriptions;
  }

  RaSystem ra;
  ReadRaConfig(platform, &settings, &ra);
  ReportRaConfig(frame, settings, ra);

  ConvertAreas(frame, settings, ra, modes);
  return frame.OrdinaryEnd(0);
}

}  // namespace

int RunRemoteAccess(Platform& platform) { return RunProgram(platform, ProgramKind::kRemoteAccess, Body); }

}  // namespace vx
