#ifndef VX_PLATFORM_PLAIN_RENDERER_H_
#define VX_PLATFORM_PLAIN_RENDERER_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/screen.h"

namespace vx {

/// For pipes, cron and logs: prints each row that scrolls off the top as it
/// goes, and at the end rows 1 to the last non-blank one; UTF-8, LF ends.
class PlainRenderer : public ScreenRenderer {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit PlainRenderer(Sink sink) : sink_(std::move(sink)) {}

  void CellsChanged(const Screen&, int, int) override {}
  void Cleared(const Screen&) override {}
  void ScrolledUp(const Screen& screen, const ScreenRow& lost) override;
  void CursorChanged(const Screen&) override {}
  void Finish(const Screen& screen) override;

 private:
  Sink sink_;
};

}  // namespace vx

#endif  // VX_PLATFORM_PLAIN_RENDERER_H_
