#include "common/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "common/program_stop.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::FakePlatform;

// What a run left behind, observed from outside the frame.
struct Outcome {
  int code = -1;
  std::vector<std::string> lines;
  bool cursor_visible = false;
  int cursor_row = -1, cursor_column = -1;
  int break_ignores = 0, break_restores = 0;
  bool still_ignoring = true;
};

Outcome RunWith(ProgramKind kind, ProgramBody body) {
  FakePlatform fake;
  Outcome out;
  Platform platform = fake.platform();
  out.code = RunProgram(platform, kind, body);
  fake.screen.Finish();
  out.lines = fake.ScreenLines();
  out.cursor_visible = fake.screen.CursorVisible();
  out.cursor_row = fake.screen.CursorRow() + 1;
  out.cursor_column = fake.screen.CursorColumn() + 1;
  out.break_ignores = fake.breaks.ignores;
  out.break_restores = fake.breaks.restores;
  out.still_ignoring = fake.breaks.ignoring;
  return out;
}

std::string Utf8Box(const std::string& left, const std::string& fill, const std::string& right) {
  std::string s = left;
  for (int i = 0; i < 78; ++i) s += fill;
  return s + right;
}

TEST(FrameTest, TitleBoxAndFirstStatusRowPerProgram) {
  const struct {
    ProgramKind kind;
    const char* title;
    const char* row7;
    int first_row;
    bool breaks;
  } cases[] = {
      {ProgramKind::kNotify, "Vexlo Node notify v1.02 \u00b7 FREEWARE \u00b7", "", 7, false},
      {ProgramKind::kRemoteAccess, "Vexlo to Remote Access Converter v1.02 \u00b7 FREEWARE \u00b7", "", 8,
       true},
      {ProgramKind::kFrontDoor, "Vexlo to FrontDoor Converter v1.02 \u00b7 FREEWARE \u00b7",
       "Assuming: FrontDoor v2.02/NC or higher", 8, true},
      {ProgramKind::kInterMail, "Vexlo to InterMail Converter v1.02 \u00b7 FREEWARE \u00b7",
       "Assuming: InterMail v2.26 - v2.30", 8, true},
  };
  static int seen_row;
  for (const auto& c : cases) {
    Outcome out = RunWith(c.kind, [](Frame& frame) {
      seen_row = frame.status_row;
      frame.StatusLine("first status line", colour::kCyan);
      return frame.OrdinaryEnd(0);
    });
    ASSERT_GE(out.lines.size(), 5u);
    EXPECT_EQ(out.code, 0);
    EXPECT_EQ(seen_row, c.first_row);
    EXPECT_EQ(out.lines[0], Utf8Box("\u2554", "\u2550", "\u2557"));
    EXPECT_EQ(out.lines[4], Utf8Box("\u255a", "\u2550", "\u255d"));
    std::size_t title_cells = 0;
    for (const char* p = c.title; *p; ++p) title_cells += (*p & 0xC0) != 0x80;
    EXPECT_EQ(out.lines[1],
              "\u2551 " + std::string(c.title) + std::string(77 - title_cells, ' ') + "\u2551");
    EXPECT_EQ(out.lines[3].find("\u2551 Running on MS-DOS v5.0, No MultiTasker"), 0u);
    if (c.first_row == 8) {
      EXPECT_EQ(out.lines[6], c.row7);
    }
    EXPECT_EQ(out.lines[static_cast<std::size_t>(c.first_row) - 1], "first status line");
    EXPECT_TRUE(out.cursor_visible);
    EXPECT_EQ(out.cursor_row, c.first_row + 1);
    EXPECT_EQ(out.cursor_column, 1);
    EXPECT_EQ(out.break_ignores, c.breaks ? 1 : 0);
    EXPECT_EQ(out.break_restores, c.breaks ? 1 : 0);
    EXPECT_FALSE(out.still_ignoring);
  }
}

TEST(FrameTest, NoticeRowSpansTheWholeScreen) {
  Outcome out = RunWith(ProgramKind::kNotify, [](Frame& frame) { return frame.OrdinaryEnd(0); });
  ASSERT_GE(out.lines.size(), 3u);
  // 80 cells: two frame glyphs of three UTF-8 bytes, 78 ASCII notice characters.
  EXPECT_EQ(out.lines[2].size(), 78u + 6u);
  EXPECT_EQ(out.lines[2].substr(0, 3), "\u2551");
  EXPECT_EQ(out.lines[2].substr(out.lines[2].size() - 3), "\u2551");
}

TEST(FrameTest, WriteAtRunsOnIntoTheNextRowAndDropsPastTheEnd) {
  Outcome out = RunWith(ProgramKind::kNotify, [](Frame& frame) {
    frame.WriteAt(75, 10, "0123456789", colour::kCyan, colour::kBlack);
    frame.WriteAt(1, 11, "", colour::kCyan, colour::kBlack);
    frame.WriteAt(78, 25, "abcdefgh", colour::kCyan, colour::kBlack);  // past the last cell
    frame.WriteAt(1, 0, "nowhere", colour::kCyan, colour::kBlack);      // before the first
    frame.status_row = 12;
    return frame.OrdinaryEnd(0);
  });
  ASSERT_EQ(out.lines.size(), 25u);
  EXPECT_EQ(out.lines[9], std::string(74, ' ') + "012345");
  EXPECT_EQ(out.lines[10], "6789");
  EXPECT_EQ(out.lines[24], std::string(77, ' ') + "abc");
}

TEST(FrameTest, EveryEndingShowsTheCursorAndRestoresBreaks) {
  const struct {
    const char* name;
    ProgramBody body;
    int code;
    const char* report;
  } cases[] = {
      {"halt", [](Frame&) -> int { Halt(255); }, 255, nullptr},
      {"runtime error", [](Frame&) -> int { RuntimeError(101, 0x1234); }, 101,
       "Runtime error 101 at 0000:1234."},
      {"out of memory", [](Frame&) -> int { throw std::bad_alloc(); }, 203,
       "Runtime error 203 at 0000:0000."},
  };
  for (const auto& c : cases) {
    Outcome out = RunWith(ProgramKind::kFrontDoor, c.body);
    EXPECT_EQ(out.code, c.code) << c.name;
    EXPECT_TRUE(out.cursor_visible) << c.name;
    EXPECT_EQ(out.break_restores, 1) << c.name;
    EXPECT_FALSE(out.still_ignoring) << c.name;
    if (c.report) {
      // The report goes to the console at the cursor, which the title step
      // left at the first status row.
      ASSERT_GE(out.lines.size(), 8u) << c.name;
      EXPECT_EQ(out.lines[7], c.report) << c.name;
    }
  }
}

}  // namespace
}  // namespace vx
