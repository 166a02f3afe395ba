/*
 * Runs short program bodies through RunProgram on a fake platform and checks what they leave
 * behind: the rows of the 25 by 80 screen, the cursor, the exit code and the break handling.
 * RunWith does the shared work and copies the results into an Outcome, so a test compares plain
 * values after the fake is gone; the two tests that need the log or a terminal renderer keep their
 * own fake. The bodies capture nothing, so they exchange values with their test through static
 * locals, which must be set before the run. Frame positions count from 1, while indexes into the
 * collected lines count from 0.
 */
#include "common/frame.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "common/program_stop.h"
#include "common/text.h"
#include "platform/terminal_renderer.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::FakePlatform;

// What a run left behind, observed from outside the frame.
struct Outcome {
  // The code, the cursor and still_ignoring start at values that no test here expects, so a field
  // left unfilled shows up as a failure.
  int code = -1;
  // One UTF-8 text for each row from the top, without trailing blanks, ending at the last row that
  // holds text. A run whose last line is on row 8 gives 8 entries.
  std::vector<std::string> lines;
  bool cursor_visible = false;
  // Counted from 1, like the positions given to the frame.
  int cursor_row = -1, cursor_column = -1;
  int break_ignores = 0, break_restores = 0;
  bool still_ignoring = true;
};

// The fake lives only as long as this call, so whatever a test wants to look at has to be copied
// out here. The screen is finished before its rows and cursor are read.
Outcome RunWith(ProgramKind kind, ProgramBody body) {
  FakePlatform fake;
  Outcome out;
  Platform platform = fake.platform();
  out.code = RunProgram(platform, kind, body);
  fake.screen.Finish();
  out.lines = fake.ScreenLines();
  out.cursor_visible = fake.screen.CursorVisible();
  // The fake screen counts rows and columns from 0; adding 1 makes them comparable with status_row
  // and the arguments of WriteAt.
  out.cursor_row = fake.screen.CursorRow() + 1;
  out.cursor_column = fake.screen.CursorColumn() + 1;
  out.break_ignores = fake.breaks.ignores;
  out.break_restores = fake.breaks.restores;
  out.still_ignoring = fake.breaks.ignoring;
  return out;
}

// Builds a full row: two end glyphs and 78 fills make 80 cells. The box glyphs take three UTF-8
// bytes each, so such a row is 240 bytes long, and sizes in bytes must not be taken for columns.
std::string Utf8Box(const std::string& left, const std::string& fill, const std::string& right) {
  std::string s = left;
  for (int i = 0; i < 78; ++i) s += fill;
  return s + right;
}

// Each program kind has its own title and its own first status row. One status line followed by an
// ordinary end also shows where the cursor comes to rest and whether breaks were ignored during
// the run.
TEST(FrameTest, TitleBoxAndFirstStatusRowPerProgram) {
  const struct {
    ProgramKind kind;
    const char* title;
    const char* row7;
    // Row 8 for the kinds that keep row 7 for themselves, even where that row stays empty.
    int first_row;
    // Whether this kind ignores breaks while it runs; if so, exactly one ignore and one restore
    // are expected, otherwise none.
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
  // Static so that the body, which captures nothing, can hand the row back.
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
    // Counts cells, not bytes, by passing over UTF-8 continuation bytes (10xxxxxx). The middle dot
    // is two bytes but one cell: the notify title is 38 bytes and 36 cells, so it is padded with
    // 77 - 36 = 41 blanks. Frame glyph, blank, 77 cells and frame glyph then make 80.
    for (const char* p = c.title; *p; ++p) title_cells += (*p & 0xC0) != 0x80;
    EXPECT_EQ(out.lines[1],
              "\u2551 " + std::string(c.title) + std::string(77 - title_cells, ' ') + "\u2551");
    // Position 0 means that the row starts with this text; what follows it on the row is left
    // open.
    EXPECT_EQ(out.lines[3].find("\u2551 Running on MS-DOS v5.0, No MultiTasker"), 0u);
    if (c.first_row == 8) {
      EXPECT_EQ(out.lines[6], c.row7);
    }
    EXPECT_EQ(out.lines[static_cast<std::size_t>(c.first_row) - 1], "first status line");
    EXPECT_TRUE(out.cursor_visible);
    // The status line moved status_row on by one, and the ordinary end puts the cursor there, in
    // column 1.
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

// The screen acts as one run of cells: text leaving column 80 goes on in column 1 of the next row,
// and whatever falls before the first or after the last cell is dropped without an error.
TEST(FrameTest, WriteAtRunsOnIntoTheNextRowAndDropsPastTheEnd) {
  Outcome out = RunWith(ProgramKind::kNotify, [](Frame& frame) {
    // Columns 75 to 80 take the six characters "012345", and "6789" goes to the start of row 11.
    frame.WriteAt(75, 10, "0123456789", colour::kCyan, colour::kBlack);
    // Empty text must leave the "6789" on row 11 alone.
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

// A body can leave by Halt, by RuntimeError or by an exception for lack of memory, all of them
// thrown through the frame. Each must give its exit code and still show the cursor and restore
// breaks once. The kind used is one that ignores breaks, or there would be nothing to restore.
TEST(FrameTest, EveryEndingShowsTheCursorAndRestoresBreaks) {
  const struct {
    const char* name;
    ProgramBody body;
    int code;
    // Null when the ending writes no report; the screen checks are then passed over.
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
      // Below the "Assuming" line, the last one on the screen.
      ASSERT_EQ(out.lines.size(), 8u) << c.name;
      EXPECT_EQ(out.lines[6], "Assuming: FrontDoor v2.02/NC or higher") << c.name;
      EXPECT_EQ(out.lines[7], c.report) << c.name;
      // The report took row 8, so the cursor waits on row 9.
      EXPECT_EQ(out.cursor_row, 9) << c.name;
      EXPECT_EQ(out.cursor_column, 1) << c.name;
    }
  }
}

// What the stops write goes on a row of its own below everything the run
// wrote, wherever the cursor and the status row were left.
TEST(FrameTest, StopReportsGoBelowTheLastLine) {
  const struct {
    const char* name;
    ProgramKind kind;
    ProgramBody body;
    std::vector<std::string> rows;  ///< from row 7 on
  } cases[] = {
      {"after a status line, the cursor on it", ProgramKind::kFrontDoor,
       [](Frame& frame) -> int {
         frame.StatusLine("Reading : Vexlo v1.02 configuration.", colour::kCyan);
         RuntimeError(101, 0x0503);
       },
       {"Assuming: FrontDoor v2.02/NC or higher", "Reading : Vexlo v1.02 configuration.",
        "Runtime error 101 at 0000:0503."}},
      {"cursor left on row 7", ProgramKind::kInterMail,
       [](Frame& frame) -> int {
         frame.StatusLine("Reading : Vexlo v1.02 configuration.", colour::kCyan);
         frame.StatusLine("Writing : C:\\IM\\IMFOLDER.CFG.", colour::kCyan);
         throw std::bad_alloc();
       },
       {"Assuming: InterMail v2.26 - v2.30", "Reading : Vexlo v1.02 configuration.",
        "Writing : C:\\IM\\IMFOLDER.CFG.", "Runtime error 203 at 0000:0000."}},
      {"a line on the status row that did not advance", ProgramKind::kRemoteAccess,
       [](Frame& frame) -> int {
         frame.StatusLine("Reading /opt/vx/VX2RA.CTL", colour::kCyan);
         // WriteLine leaves status_row where it is, so these two lines stand on that row and the
         // one below. A report placed by status_row alone would overwrite the first of them.
         frame.WriteLine(frame.status_row, "Writing area: AREA", colour::kCyan);
         frame.WriteLine(frame.status_row + 1, "Address: 1:2/3.0 not found in CONFIG.RA",
                         colour::kLightRed);
         RuntimeError(100, 0x0101);
       },
       {"", "Reading /opt/vx/VX2RA.CTL", "Writing area: AREA",
        "Address: 1:2/3.0 not found in CONFIG.RA", "Runtime error 100 at 0000:0101."}},
      {"console progress lines", ProgramKind::kNotify,
       [](Frame& frame) -> int {
         frame.StatusLine("Reading : Vexlo v1.02 configuration.", colour::kCyan);
         frame.SetCursor(1, frame.status_row);
         // Console output moves the cursor but not status_row, which still names the row just
         // written. The report has to go below this text.
         frame.Write("Writing Notify for Node: 2:280/100.0\r\n");
         RuntimeError(101, 0x0201);
       },
       {"Reading : Vexlo v1.02 configuration.", "Writing Notify for Node: 2:280/100.0",
        "Runtime error 101 at 0000:0201."}},
  };
  for (const auto& c : cases) {
    Outcome out = RunWith(c.kind, c.body);
    ASSERT_GE(out.lines.size(), 6u) << c.name;
    // Leaves out the six rows of the title area, so the first expected entry is row 7. The size
    // check above keeps begin() + 6 inside the vector.
    EXPECT_EQ(std::vector<std::string>(out.lines.begin() + 6, out.lines.end()), c.rows) << c.name;
    // Three expected rows fill rows 7 to 9, the last being the report, which puts the cursor on
    // row 10 = 3 + 7.
    EXPECT_EQ(out.cursor_row, static_cast<int>(c.rows.size()) + 7) << c.name;
    EXPECT_EQ(out.cursor_column, 1) << c.name;
    EXPECT_TRUE(out.cursor_visible) << c.name;
  }
}

// The body fills rows 8 to 25, so status_row ends at 26 and no row is free for the report. The
// fake is kept here because the log is read as well as the screen.
TEST(FrameTest, StopReportOnAFullScreenScrollsItUp) {
  FakePlatform fake;
  const int code = fake.Run([](Platform& platform) {
    return RunProgram(platform, ProgramKind::kRemoteAccess, [](Frame& frame) -> int {
      while (frame.status_row <= 25) frame.StatusLine("line " + Dec(frame.status_row), colour::kCyan);
      RuntimeError(101, 0x0503);
    });
  });
  EXPECT_EQ(code, 101);
  const std::vector<std::string> lines = fake.ScreenLines();
  ASSERT_EQ(lines.size(), 24u);  // the bottom row is where the cursor waits
  // Index 22 is row 23: the line written on row 25 moved up by two, one row for the report and one
  // for the cursor below it.
  EXPECT_EQ(lines[22], "line 25");
  EXPECT_EQ(lines[23], "Runtime error 101 at 0000:0503.");
  EXPECT_EQ(fake.screen.CursorRow() + 1, 25);
  // The log has the title's top row that went off, then the screen.
  EXPECT_EQ(fake.Output().find("\u2554"), 0u);
  EXPECT_NE(fake.Output().find("line 25\nRuntime error 101 at 0000:0503.\n"), std::string::npos);
}

TEST(FrameTest, OnATerminalTheReportAndThenThePromptComeBelowTheLines) {
  FakePlatform fake;
  std::string out;
  TerminalRenderer terminal([&out](std::string_view text) { out += text; }, false);
  fake.screen.SetRenderer(&terminal);
  Platform platform = fake.platform();
  const int code = RunProgram(platform, ProgramKind::kInterMail, [](Frame& frame) -> int {
    frame.StatusLine("Reading : Vexlo v1.02 configuration.", colour::kCyan);
    frame.StatusLine("Writing : C:\\IM\\IMFOLDER.CFG.", colour::kCyan);
    frame.WriteLine(frame.status_row, "Writing area: AREA", colour::kCyan);
    RuntimeError(101, 0x0607);
  });
  fake.screen.Finish();
  // The terminal is declared after the fake and so is destroyed first; the screen must let go of
  // the pointer before that. Finish comes earlier, while the renderer is still attached.
  fake.screen.SetRenderer(nullptr);
  EXPECT_EQ(code, 101);
  // Blanks on blank cells are not sent, so the words come one by one.
  EXPECT_NE(out.find("\x1b[11;1HRuntime\x1b[11;9Herror\x1b[11;15H101"), std::string::npos);
  // The shell goes on where the terminal's cursor was put last.
  EXPECT_TRUE(out.ends_with("\x1b[12;1H\x1b[?25h")) << out.substr(out.size() - 20);
}

TEST(FrameTest, LinesLeaveNothingOfWhatTheRowHeldBefore) {
  const struct {
    const char* name;
    // `before` is put on row 10 first, then `text` is written over it with WriteLine.
    std::string before, text;
    std::vector<std::string> rows;  ///< rows 10 and 11 afterwards
    // What WriteLine returns: 80 characters use one row, 81 use two, and empty text uses none.
    int rows_used;
  } cases[] = {
      {"shorter over longer", "Address: 32767:32767/32767.0 not found in CONFIG.RA",
       "Address: 1:2/3.0 not found in CONFIG.RA",
       {"Address: 1:2/3.0 not found in CONFIG.RA", "next row"}, 1},
      {"error over a progress line", "Writing Notify for Node: 2:280/100.0",
       "Unable to read C:\\VX\\AREAFILE.VX", {"Unable to read C:\\VX\\AREAFILE.VX", "next row"}, 1},
      // only the row the text reaches: a continuation below stays
      {"over a line that ran on", std::string(85, 'x'), "short", {"short", "xxxxxrow"}, 1},
      {"running on into the next row", "old", std::string(81, 'y'),
       {std::string(80, 'y'), "y"}, 2},
      {"exactly one row", "old text", std::string(80, 'z'), {std::string(80, 'z'), "next row"}, 1},
      {"empty text writes nothing", "old text", "", {"old text", "next row"}, 0},
  };
  for (const auto& c : cases) {
    static const std::string* before;
    static const std::string* text;
    static int used;
    // Assigned on every pass, since an initialiser of a static local would run only for the first
    // case.
    before = &c.before;
    text = &c.text;
    Outcome out = RunWith(ProgramKind::kNotify, [](Frame& frame) {
      // Row 11 is written before row 10, so that a long `before` runs over it: 85 characters leave
      // five on row 11 and turn "next row" into "xxxxxrow".
      frame.WriteAt(1, 11, "next row", colour::kCyan, colour::kBlack);
      frame.WriteAt(1, 10, *before, colour::kCyan, colour::kBlack);
      used = frame.WriteLine(10, *text, colour::kLightRed);
      frame.status_row = 12;
      return frame.OrdinaryEnd(0);
    });
    ASSERT_GE(out.lines.size(), 11u) << c.name;
    EXPECT_EQ(std::vector<std::string>(out.lines.begin() + 9, out.lines.begin() + 11), c.rows)
        << c.name;
    EXPECT_EQ(used, c.rows_used) << c.name;
  }
}

// The path line has 11 + 90 + 10 = 111 characters and takes rows 8 and 9. The short line is on row
// 10, the empty one on 11, the cut one on 12 to 15 and "last" on 16, leaving the cursor on 17.
TEST(FrameTest, StatusRowAdvancesPastEveryRowALineUsed) {
  const std::string path = "Reading C:/" + std::string(90, 'd') + "/VX2RA.CTL";
  static const std::string* long_line;
  long_line = &path;
  Outcome out = RunWith(ProgramKind::kRemoteAccess, [](Frame& frame) {
    frame.StatusLine(*long_line, colour::kCyan);
    frame.StatusLine("Reading C:/RA/CONFIG.RA (v2.02)", colour::kCyan);
    frame.StatusLine("", colour::kCyan);  // an empty line still takes its row
    frame.StatusLine(std::string(300, 'w'), colour::kCyan);  // cut at 255: four rows
    frame.StatusLine("last", colour::kCyan);
    return frame.OrdinaryEnd(0);
  });
  ASSERT_EQ(out.lines.size(), 16u);
  EXPECT_EQ(out.lines[7], path.substr(0, 80));
  EXPECT_EQ(out.lines[8], path.substr(80));
  EXPECT_EQ(out.lines[9], "Reading C:/RA/CONFIG.RA (v2.02)");
  EXPECT_EQ(out.lines[10], "");
  // 255 characters are three full rows and 15 more.
  EXPECT_EQ(out.lines[14], std::string(15, 'w'));
  EXPECT_EQ(out.lines[15], "last");
  EXPECT_EQ(out.cursor_row, 17);
}

// Unlike the lines above, StatusLineOver does not clear the rest of its row. The old line has 63
// characters, of which 48 are blanked; the new text covers 22 of those, so 26 blanks and the old
// last 15 characters remain.
TEST(FrameTest, StatusLineOverKeepsWhatLiesPastItsText) {
  Outcome out = RunWith(ProgramKind::kFrontDoor, [](Frame& frame) {
    frame.WriteAt(1, 8, "Writing area: A_TAG_OF_FORTY_FIVE_CHARACTERS_THAT_SHOWS_ITS_END",
                  colour::kCyan, colour::kBlack);
    frame.WriteAt(1, 8, std::string(48, ' '), colour::kCyan, colour::kBlack);
    frame.StatusLineOver("Writing C:\\FD\\SETUP.FD", colour::kCyan);
    return frame.OrdinaryEnd(0);
  });
  ASSERT_EQ(out.lines.size(), 8u);
  EXPECT_EQ(out.lines[7], "Writing C:\\FD\\SETUP.FD" + std::string(26, ' ') + "T_SHOWS_ITS_END");
  EXPECT_EQ(out.cursor_row, 9);
}

}  // namespace
}  // namespace vx
