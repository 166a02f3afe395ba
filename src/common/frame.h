#ifndef VX_COMMON_FRAME_H_
#define VX_COMMON_FRAME_H_

#include <string>
#include <string_view>

#include "common/dos_environment.h"
#include "platform/platform.h"

namespace vx {

/// Screen colours in use.
namespace colour {
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kLightRed = 12, kYellow = 14, kWhite = 15;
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
  /// WriteAt(1, status_row, text, foreground, 0), then the row advances.
  void StatusLine(std::string_view text, int foreground);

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
  Platform& platform_;
  ProgramKind kind_;
  MultitaskerKind multitasker_ = 0;
  ScreenInfo screen_info_;
  bool break_guard_installed_ = false;
};

using ProgramBody = int (*)(Frame& frame);

/// Runs a program: start-up, title step, then `body`. Halts and run-time
/// error stops end here, the report written at the cursor; every ending
/// shows the cursor and restores the break handling.
int RunProgram(Platform& platform, ProgramKind kind, ProgramBody body);

}  // namespace vx

#endif  // VX_COMMON_FRAME_H_
