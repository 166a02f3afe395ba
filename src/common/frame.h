#ifndef VX_COMMON_FRAME_H_
#define VX_COMMON_FRAME_H_

#include <string>
#include <string_view>

#include "common/dos_environment.h"
#include "platform/platform.h"

namespace vx {

/// Screen colours in use.
namespace colour {
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kLightGrey = 7, kLightRed = 12, kYellow = 14,
              kWhite = 15;
}

enum class ProgramKind { kNotify, kRemoteAccess, kFrontDoor, kInterMail };

/// The title of a program, with its two 0xFA middle dots.
std::string ProgramTitle(ProgramKind kind);

/// The frame all four programs share: start-up, the title box, the status
/// lines, the cursor and the endings. Rows and columns are 1-based.
class Frame {
 public:
  Frame(Platform& platform, ProgramKind kind);

  Platform& platform() { return platform_; }
  ProgramKind kind() const { return kind_; }

  /// Multitasker detection, screen set-up, console start-up and, for the
  /// converters, the break guard.
  void StartUp();
  /// Hides the cursor, draws the box and sets StatusRow (7 or 8).
  void TitleStep();
  /// Draws the whole title box; returns 7 and leaves the cursor at 1, 7.
  int ShowBanner(std::string_view title);

  void WriteAt(int column, int row, std::string_view text, int foreground, int background);
  /// WriteAt(1, row, text, foreground, 0), then blanks to the end of the
  /// last row the text reaches, so that nothing of a longer line written
  /// there before is left. Returns the rows used (0 for an empty text).
  int WriteLine(int row, std::string_view text, int foreground);
  /// WriteLine on the status row, which then advances past every row the
  /// text used, and at least by one.
  void StatusLine(std::string_view text, int foreground);
  /// As StatusLine, but what the row holds past the end of the text stays.
  void StatusLineOver(std::string_view text, int foreground);
  /// Console text on a row of its own below everything on the screen
  /// (scrolling when that is past the bottom), with the cursor left at
  /// column 1 of the row below it.
  void WriteBelow(std::string_view text);

  void HideCursor();
  void ShowCursor();
  void ResetScreen();
  void SetCursor(int column, int row);
  int CursorRow();

  /// Console text output at the cursor in the current text colour.
  void Write(std::string_view text);
  void SetTextColour(int foreground);

  void InstallBreakGuard();
  void RemoveBreakGuard();
  void ReleaseTimeSlice();

  /// SetCursor(1, status_row), ShowCursor, RemoveBreakGuard; returns `code`.
  int OrdinaryEnd(int code);

  int status_row = 7;  ///< StatusRow

  MultitaskerKind multitasker() const { return multitasker_; }
  const ScreenInfo& screen_info() const { return screen_info_; }

 private:
  /// Screen rows a text from column 1 takes.
  int RowsOf(std::string_view text) const;

  Platform& platform_;
  ProgramKind kind_;
  MultitaskerKind multitasker_ = 0;
  ScreenInfo screen_info_;
  bool break_guard_installed_ = false;
};

using ProgramBody = int (*)(Frame& frame);

/// Runs a program: start-up, title step, then `body`. Halts and run-time
/// error stops end here, the report written by WriteBelow; every ending
/// shows the cursor and restores the break handling.
int RunProgram(Platform& platform, ProgramKind kind, ProgramBody body);

}  // namespace vx

#endif  // VX_COMMON_FRAME_H_
