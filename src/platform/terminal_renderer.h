#ifndef VX_PLATFORM_TERMINAL_RENDERER_H_
#define VX_PLATFORM_TERMINAL_RENDERER_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace vx {

/// Draws the screen live on an ANSI terminal: code page 437 as Unicode, the
/// 16 PC colours as the 16 ANSI colours (none with `colour` false). At the
/// end the terminal's cursor goes below everything on the screen.
class TerminalRenderer : public ScreenRenderer {
 public:
  using Sink = std::function<void(std::string_view)>;
  TerminalRenderer(Sink sink, bool colour) : sink_(std::move(sink)), colour_(colour) {}

  void CellsChanged(const Screen& screen, int first, int count) override;
  void Cleared(const Screen& screen) override;
  void ScrolledUp(const Screen& screen, const ScreenRow& lost) override;
  void CursorChanged(const Screen& screen) override;
  void Finish(const Screen& screen) override;

 private:
  void Begin();
  void End(const Screen& screen);
  void ClearTerminal();
  void Draw(const Screen& screen, int first, int count);
  void MoveTo(int column, int row);
  void SetAttribute(int attribute);

  Sink sink_;
  bool colour_;
  int attribute_ = -1;           ///< attribute the terminal draws in, -1 = not known
  bool started_ = false;
  std::array<int, kScreenCells> shown_{};  ///< cells as the terminal shows them
  int column_ = -1, row_ = -1;   ///< terminal cursor, -1 = not known
  int visible_ = -1;             ///< terminal cursor shown, -1 = not known
  std::string out_;
};

}  // namespace vx

#endif  // VX_PLATFORM_TERMINAL_RENDERER_H_
