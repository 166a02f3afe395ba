#include "platform/plain_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace vx {
namespace {

TEST(PlainRendererTest, PrintsScrolledRowsThenTheScreenUpToItsLastUsedRow) {
  std::string out;
  PlainRenderer renderer([&out](std::string_view text) { out += text; });
  Screen screen(&renderer);
  screen.Put(0, 0x1FC9);  // box corner on row 1
  screen.SetCursor(0, 2);
  for (int i = 1; i <= 25; ++i) screen.WriteText("line " + std::to_string(i) + "   \r\n");
  // Nothing but the two lost rows so far.
  EXPECT_EQ(out, "\u2554\n\nline 1\n");
  screen.Clear();
  screen.Put(0, 0x0741);
  screen.Put(3 * kScreenColumns + 2, 0x0C42);
  screen.Put(9 * kScreenColumns, 0x4F20);  // coloured blank: not printed
  screen.Finish();
  EXPECT_EQ(out, "\u2554\n\nline 1\nA\n\n\n  B\n");
}

TEST(PlainRendererTest, AnEmptyScreenPrintsNothing) {
  std::string out;
  PlainRenderer renderer([&out](std::string_view text) { out += text; });
  Screen screen(&renderer);
  screen.SetCursor(4, 4);
  screen.Finish();
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace vx
