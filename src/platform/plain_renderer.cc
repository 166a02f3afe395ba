#include "platform/plain_renderer.h"

namespace vx {

void PlainRenderer::ScrolledUp(const Screen&, const ScreenRow& lost) {
  sink_(Screen::RowText(lost) + "\n");
}

void PlainRenderer::Finish(const Screen& screen) {
  std::string text;
  for (int row = 0; row <= screen.LastUsedRow(); ++row) text += screen.RowText(row) + "\n";
  if (!text.empty()) sink_(text);
}

}  // namespace vx
