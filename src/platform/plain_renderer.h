#ifndef VX_PLATFORM_PLAIN_RENDERER_H_
#define VX_PLATFORM_PLAIN_RENDERER_H_

#include <cstddef>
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
  explicit PlainRenderer(Sink sink);

  /// Room for what Finish prints: every row full of three-byte characters.
  static constexpr std::size_t kFinalTextRoom = kScreenRows * (kScreenColumns * 3 + 1);
  /// What Finish prints, made in `buffer` (kFinalTextRoom bytes) without
  /// taking memory, so that a signal handler may make it once a renderer
  /// exists; returns its length.
  static std::size_t FinalText(const Screen& screen, char* buffer);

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
