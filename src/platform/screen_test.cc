/*
 * Checks the screen's cells, cursor and events, and the code page 437 glyphs. A recording renderer
 * turns callbacks into short strings, so a test can compare the exact sequence and notice events
 * that should not have been sent. Tests usually prepare the screen, clear the recorded events and
 * then run the call in question. Expected cells are written as 16-bit values, attribute in the
 * high byte and character in the low one.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

// Notes every event the screen sends.
class Recorder : public ScreenRenderer {
 public:
  // An entry such as "cells 179+4" gives the first index and the number of cells.
  std::vector<std::string> events;
  std::vector<std::string> lost_rows;

  void CellsChanged(const Screen&, int first, int count) override {
    events.push_back("cells " + std::to_string(first) + "+" + std::to_string(count));
  }
  void Cleared(const Screen&) override { events.push_back("cleared"); }
  void ScrolledUp(const Screen&, const ScreenRow& lost) override {
    events.push_back("scrolled");
    lost_rows.push_back(Screen::RowText(lost));
  }
  void CursorChanged(const Screen& s) override {
    // Read from the screen during the callback, so the new position must be stored before the
    // event is sent.
    events.push_back("cursor " + std::to_string(s.CursorColumn()) + "," +
                     std::to_string(s.CursorRow()));
  }
  void Finish(const Screen&) override { events.push_back("finish"); }
};

TEST(ScreenTest, StartsBlankWithCursorHome) {
  Screen screen;
  for (int i = 0; i < kScreenCells; ++i) ASSERT_EQ(screen.At(i), 0x0720) << i;
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 0);
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_EQ(screen.LastUsedRow(), -1);
}

TEST(ScreenTest, PutDropsCellsOutsideTheScreen) {
  Recorder recorder;
  Screen screen(&recorder);
  // 2000 is the first index past 80 x 25 cells. 1L << 40 would become 0 if it were cut to 32 bits
  // and would then hit the first cell.
  for (long index : {-1L, -80L, 2000L, 2001L, 1L << 40}) screen.Put(index, 0x1F41);
  EXPECT_TRUE(recorder.events.empty());
  screen.Put(1999, 0x1F41);
  screen.Put(1999, 0x1F41);  // unchanged: nothing to tell
  // Column 79 of row 24 is 24 * 80 + 79 = 1999, the last cell.
  EXPECT_EQ(screen.At(79, 24), 0x1F41);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"cells 1999+1"});
}

TEST(ScreenTest, PutRunKeepsOnlyTheCellsOnTheScreen) {
  const Cell run[] = {0x0741, 0x0742, 0x0743, 0x0744, 0x0745};
  // At 1997 three cells fit before 2000. At -2 the first two fall off the front, so run[2] lands
  // in cell 0. At -5 the whole run lies before the screen.
  struct Case {
    long index;
    int first_stored;  // screen index of the first stored cell, -1 none
    int stored;
    int run_offset;    // which cell of the run lands there
  } cases[] = {
      {0, 0, 5, 0}, {1997, 1997, 3, 0}, {-2, 0, 3, 2}, {-5, -1, 0, 0}, {2000, -1, 0, 0},
  };
  // The same run as cells and as text in one attribute.
  for (bool as_text : {false, true}) {
    for (const Case& c : cases) {
      Recorder recorder;
      Screen screen(&recorder);
      if (as_text) {
        screen.PutText(c.index, 0x07, "ABCDE");
      } else {
        screen.PutRun(c.index, run, 5);
      }
      int changed = 0;
      // Works as a count because no cell of the run equals the blank 0x0720.
      for (int i = 0; i < kScreenCells; ++i) changed += screen.At(i) != 0x0720;
      EXPECT_EQ(changed, c.stored) << c.index;
      for (int k = 0; k < c.stored; ++k)
        EXPECT_EQ(screen.At(c.first_stored + k), run[c.run_offset + k]) << c.index;
      // One event for the whole stored part, and none when everything was clipped.
      EXPECT_EQ(recorder.events.size(), c.stored ? 1u : 0u) << c.index;
    }
  }
}

TEST(ScreenTest, RewrittenTextTellsOnlyTheChangedSpan) {
  Recorder recorder;
  Screen screen(&recorder);
  screen.PutText(160, 0x03, "Writing area: COMP.LANG   ");
  recorder.events.clear();
  // The texts agree for 19 characters, up to the dot, so the change starts at 160 + 19 = 179. LANG
  // against OS2 and a space makes four cells.
  screen.PutText(160, 0x03, "Writing area: COMP.OS2    ");
  screen.PutText(160, 0x03, "Writing area: COMP.OS2    ");  // the same again: nothing
  screen.PutText(160, 0x04, "W");                           // colour alone changes a cell
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"cells 179+4", "cells 160+1"}));
  EXPECT_EQ(screen.RowText(2), "Writing area: COMP.OS2");
  EXPECT_EQ(screen.At(0, 2), 0x0457);
}

TEST(ScreenTest, ClearBlanksCellsAndHomesTheCursor) {
  Recorder recorder;
  Screen screen(&recorder);
  screen.Put(100, 0x1F41);
  screen.SetCursor(5, 6);
  recorder.events.clear();
  screen.Clear();
  EXPECT_EQ(screen.At(100), 0x0720);
  EXPECT_EQ(screen.CursorColumn(), 0);
  EXPECT_EQ(screen.CursorRow(), 0);
  // Clear sends a single event: the moved cursor and the changed cells are not reported
  // separately.
  EXPECT_EQ(recorder.events, std::vector<std::string>{"cleared"});
}

TEST(ScreenTest, SetCursorClampsIntoTheScreen) {
  Screen screen;
  struct Case {
    int column, row, want_column, want_row;
  } cases[] = {{3, 4, 3, 4}, {-1, -7, 0, 0}, {80, 25, 79, 24}, {500, 2, 79, 2}};
  for (const Case& c : cases) {
    screen.SetCursor(c.column, c.row);
    EXPECT_EQ(screen.CursorColumn(), c.want_column);
    EXPECT_EQ(screen.CursorRow(), c.want_row);
  }
}

TEST(ScreenTest, WriteTextHandlesCarriageReturnLineFeedAndBackspace) {
  Screen screen;
  screen.SetTextAttribute(0x0C);
  screen.SetCursor(10, 2);
  // abc fills columns 10 to 12, CR returns to column 0 and X goes there. LF moves to row 3 in
  // column 1, y and z follow, and backspace returns to column 2, where Q replaces z.
  screen.WriteText("abc\rX\nyz\bQ");
  EXPECT_EQ(screen.RowText(2), "X" + std::string(9, ' ') + "abc");
  // LF keeps the column, as the console does.
  EXPECT_EQ(screen.RowText(3), std::string(1, ' ') + "yQ");
  EXPECT_EQ(screen.At(1, 3), 0x0C79);
  EXPECT_EQ(screen.CursorColumn(), 3);
  EXPECT_EQ(screen.CursorRow(), 3);
}

TEST(ScreenTest, WriteTextWrapsAfterTheLastColumn) {
  Screen screen;
  // The 80th character already moves the cursor to the next row, so b lands in its first column.
  screen.WriteText(std::string(80, 'a') + "bc");
  EXPECT_EQ(screen.RowText(0), std::string(80, 'a'));
  EXPECT_EQ(screen.RowText(1), "bc");
  EXPECT_EQ(screen.CursorColumn(), 2);
  EXPECT_EQ(screen.CursorRow(), 1);
}

TEST(ScreenTest, WriteTextShowsOtherControlCodesAsGlyphs) {
  Screen screen;
  // The length is given because the text contains a NUL, at which a plain C string would end.
  screen.WriteText(std::string("\x07\t\x1A\0!", 5));
  EXPECT_EQ(screen.RowText(0), "\u2022\u25CB\u2192 !");
  // The NUL is stored as 0x00 although it is shown as a space.
  EXPECT_EQ(screen.At(3, 0), 0x0700);
}

TEST(ScreenTest, WriteTextScrollsAtTheBottom) {
  Recorder recorder;
  Screen screen(&recorder);
  screen.SetCursor(0, 24);
  screen.Put(0, 0x0741);  // row 0 holds "A"
  screen.SetTextAttribute(0x1E);
  recorder.events.clear();
  screen.WriteText("last\r\nnext");
  // The renderer gets the old top row as it was before the cells moved up.
  EXPECT_EQ(recorder.lost_rows, std::vector<std::string>{"A"});
  EXPECT_EQ(screen.RowText(23), "last");
  EXPECT_EQ(screen.RowText(24), "next");
  EXPECT_EQ(screen.At(10, 24), 0x1E20);  // the new row is blank in the text colour
  EXPECT_EQ(screen.CursorRow(), 24);
  EXPECT_EQ(screen.CursorColumn(), 4);

  // Wrapping on the bottom row scrolls as well.
  screen.SetCursor(0, 24);
  // The 80th w wraps and scrolls, so the 81st starts the new bottom row.
  screen.WriteText(std::string(81, 'w'));
  EXPECT_EQ(screen.RowText(23), std::string(80, 'w'));
  EXPECT_EQ(screen.RowText(24), "w");
}

TEST(ScreenTest, RowTextAndLastUsedRow) {
  Screen screen;
  const Cell cells[] = {0x0701, 0x0000, 0x07C9, 0x0720, 0x07FF, 0x1F20, 0x0700};
  screen.PutRun(3 * kScreenColumns, cells, 7);
  // NUL and blank are spaces; trailing ones go, whatever their colour.
  EXPECT_EQ(screen.RowText(3), "\u263A \u2554 \u00A0");
  EXPECT_EQ(screen.LastUsedRow(), 3);
  screen.Put(20 * kScreenColumns + 79, 0x4F20);  // a coloured blank is not used
  EXPECT_EQ(screen.LastUsedRow(), 3);
}

TEST(Cp437Test, GlyphsOfTheCodePage) {
  // Samples control codes, ASCII, accented letters, line drawing and the last code.
  struct Case {
    std::uint8_t code;
    const char* utf8;
  } cases[] = {
      {0x00, " "},      {0x01, "\u263A"}, {0x02, "\u263B"}, {0x0F, "\u263C"}, {0x13, "\u203C"},
      {0x14, "\u00B6"}, {0x1F, "\u25BC"}, {0x20, " "},      {0x41, "A"},      {0x7E, "~"},
      {0x7F, "\u2302"}, {0x80, "\u00C7"}, {0x9E, "\u20A7"}, {0xB3, "\u2502"}, {0xBA, "\u2551"},
      {0xC9, "\u2554"}, {0xCD, "\u2550"}, {0xDB, "\u2588"}, {0xE1, "\u00DF"}, {0xE6, "\u00B5"},
      {0xF9, "\u2219"}, {0xFA, "\u00B7"}, {0xFE, "\u25A0"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437ToUtf8(c.code), c.utf8) << int(c.code);
}

TEST(Cp437Test, EveryCodeIsOneDistinctCharacter) {
  // Each glyph is one UTF-8 sequence, and only NUL and blank share one.
  std::vector<std::string> seen;
  // Starts at 1 because code 0 has the same glyph as 0x20.
  for (int code = 1; code < 256; ++code) {
    std::string_view glyph = Cp437ToUtf8(static_cast<std::uint8_t>(code));
    ASSERT_FALSE(glyph.empty());
    auto lead = static_cast<unsigned char>(glyph[0]);
    // The lead byte tells how long a UTF-8 sequence is: 0x41 means one byte, 0xC3 two and 0xE2
    // three. If the glyph has exactly that size, it holds no second character.
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    EXPECT_EQ(glyph.size(), length) << code;
    for (const std::string& other : seen) EXPECT_NE(glyph, other) << code;
    seen.emplace_back(glyph);
  }
}

}  // namespace
}  // namespace vx
