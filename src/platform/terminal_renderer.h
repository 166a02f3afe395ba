#ifndef VX_PLATFORM_TERMINAL_RENDERER_H_
#define VX_PLATFORM_TERMINAL_RENDERER_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace vx {

/// Draws the screen live on an ANSI terminal: code page 437 as Unicode, the
/// 16 PC colours as the 16 ANSI colours (none with `colour` false).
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
  Sink sink_;
  bool colour_;
  int attribute_ = -1;
};

}  // namespace vx

#endif  // VX_PLATFORM_TERMINAL_RENDERER_H_
