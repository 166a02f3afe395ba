#include "platform/terminal_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vx {
namespace {

// Just enough of an ANSI terminal to replay what the renderer sends: cursor
// positioning, colours, clearing, a scroll region and line feeds.
class VirtualTerminal {
 public:
  static constexpr int kRows = 30, kColumns = 100;
  struct Cell {
    std::string glyph = " ";
    int fg = -1, bg = -1;  // -1: the terminal's own colour
  };

  VirtualTerminal() : cells_(kRows, std::vector<Cell>(kColumns)) {}

  void Feed(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      char c = text[i];
      if (c == '\x1b') {
        std::size_t end = i + 2;
        while (end < text.size() && !(text[end] >= '@' && text[end] <= '~')) ++end;
        ASSERT_LT(end, text.size()) << "cut escape sequence";
        ASSERT_EQ(text[i + 1], '[');
        Control(std::string(text.substr(i + 2, end - i - 2)), text[end]);
        i = end + 1;
      } else if (c == '\n') {
        LineFeed();
        ++i;
      } else if (c == '\r') {
        column_ = 0;
        ++i;
      } else {
        auto lead = static_cast<unsigned char>(c);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        Print(std::string(text.substr(i, length)));
        i += length;
      }
    }
  }

  const Cell& At(int column, int row) const { return cells_[row][column]; }
  Cell& At(int column, int row) { return cells_[row][column]; }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }

 private:
  static std::vector<int> Numbers(const std::string& params) {
    std::vector<int> numbers;
    int n = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        numbers.push_back(any ? n : 0);
        n = 0;
        any = false;
      } else {
        n = n * 10 + (c - '0');
        any = true;
      }
    }
    numbers.push_back(any ? n : 0);
    return numbers;
  }

  void Control(const std::string& params, char final) {
    if (params == "?25" && (final == 'l' || final == 'h')) {
      cursor_visible_ = final == 'h';
      return;
    }
    std::vector<int> n = Numbers(params);
    switch (final) {
      case 'H':
        row_ = std::max(n[0], 1) - 1;
        column_ = n.size() > 1 ? std::max(n[1], 1) - 1 : 0;
        pending_wrap_ = false;
        break;
      case 'J':
        ASSERT_EQ(n[0], 2);
        for (auto& row : cells_)
          for (Cell& cell : row) cell = Cell{" ", -1, bg_};
        break;
      case 'm':
        for (int v : n) {
          if (v == 0) fg_ = bg_ = -1;
          else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) fg_ = v;
          else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) bg_ = v;
          else ADD_FAILURE() << "SGR " << v;
        }
        break;
      case 'r':
        top_ = params.empty() ? 0 : n[0] - 1;
        bottom_ = params.empty() ? kRows - 1 : n[1] - 1;
        row_ = column_ = 0;
        break;
      default:
        ADD_FAILURE() << "unexpected sequence " << params << final;
    }
  }

  void LineFeed() {
    pending_wrap_ = false;
    if (row_ != bottom_) {
      row_ = std::min(row_ + 1, kRows - 1);
      return;
    }
    for (int r = top_; r < bottom_; ++r) cells_[r] = cells_[r + 1];
    cells_[bottom_] = std::vector<Cell>(kColumns, Cell{" ", -1, bg_});
  }

  void Print(std::string glyph) {
    if (pending_wrap_) {
      column_ = 0;
      LineFeed();
    }
    cells_[row_][column_] = Cell{std::move(glyph), fg_, bg_};
    if (column_ == kColumns - 1) {
      pending_wrap_ = true;
    } else {
      ++column_;
    }
  }

  std::vector<std::vector<Cell>> cells_;
  int row_ = 0, column_ = 0, fg_ = -1, bg_ = -1, top_ = 0, bottom_ = kRows - 1;
  bool pending_wrap_ = false, cursor_visible_ = true;
};

// The ANSI colour numbers for the PC colours black, blue, green, cyan, red,
// magenta, brown, light grey, and then their bright halves.
int Foreground(int pc) {
  const int kNames[] = {30, 34, 32, 36, 31, 35, 33, 37};
  return kNames[pc & 7] + (pc & 8 ? 60 : 0);
}

// Checks that the terminal shows every cell of the screen as it is.
void ExpectTerminalShows(const VirtualTerminal& terminal, const Screen& screen, bool colour) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      Cell cell = screen.At(column, row);
      const VirtualTerminal::Cell& shown = terminal.At(column, row);
      ASSERT_EQ(shown.glyph, Cp437ToUtf8(cell & 0xFF)) << column << "," << row;
      int attribute = cell >> 8;
      bool plain = !colour || attribute == 0x07;
      int want_fg = plain ? -1 : Foreground(attribute & 0x0F);
      int want_bg = plain ? -1 : Foreground(attribute >> 4) + 10;
      ASSERT_EQ(shown.fg, want_fg) << column << "," << row;
      ASSERT_EQ(shown.bg, want_bg) << column << "," << row;
    }
  }
}

struct Rig {
  explicit Rig(bool colour)
      : renderer([this](std::string_view text) {
          out += text;
          terminal.Feed(text);
        }, colour),
        screen(&renderer) {}

  std::string out;
  VirtualTerminal terminal;
  TerminalRenderer renderer;
  Screen screen;
};

// A program's usual screen: a box, status lines, text output that scrolls.
void DrawSession(Screen& screen) {
  screen.SetCursorVisible(false);
  std::vector<Cell> bar(80, 0x1FCD);
  bar.front() = 0x1FC9;
  bar.back() = 0x1FBB;
  screen.PutRun(0, bar.data(), bar.size());
  for (int column = 0; column < 80; ++column)
    screen.Put(kScreenColumns + column, column == 0 || column == 79 ? 0x1FBA : 0x1F20);
  const std::string title = "Title \xFA\x01 x";
  for (std::size_t i = 0; i < title.size(); ++i)
    screen.Put(kScreenColumns + 2 + static_cast<long>(i), static_cast<Cell>(0x1E00 | (title[i] & 0xFF)));
  for (int colour = 0; colour < 16; ++colour)
    screen.Put(6 * kScreenColumns + colour, static_cast<Cell>(colour << 12 | (15 - colour) << 8 | 'a'));
  screen.SetCursor(0, 7);
  screen.SetCursorVisible(true);
  screen.SetTextAttribute(0x03);
  for (int i = 0; i < 30; ++i) screen.WriteText("progress " + std::to_string(i) + "\r\n");
  screen.SetTextAttribute(0x4E);
  screen.WriteText(std::string(85, '#'));
  // One more scroll, then the screen as it was before it.
  std::vector<Cell> before(kScreenCells);
  for (int i = 0; i < kScreenCells; ++i) before[i] = screen.At(i);
  screen.SetCursor(0, 24);
  screen.WriteText("\n");
  screen.PutRun(0, before.data(), before.size());
}

TEST(TerminalRendererTest, TheTerminalShowsTheScreen) {
  for (bool colour : {true, false}) {
    Rig rig(colour);
    rig.screen.Put(0, 0x0741);  // the first output clears the terminal first
    EXPECT_EQ(rig.out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    rig.screen.Clear();
    rig.terminal.At(3, 27).glyph = "Z";  // below the screen: never touched
    DrawSession(rig.screen);
    ExpectTerminalShows(rig.terminal, rig.screen, colour);
    EXPECT_EQ(rig.terminal.At(3, 27).glyph, "Z");
    rig.screen.SetCursor(0, 12);
    rig.screen.SetCursorVisible(false);
    EXPECT_FALSE(rig.terminal.cursor_visible());
    rig.screen.Finish();
    ExpectTerminalShows(rig.terminal, rig.screen, colour);
    EXPECT_TRUE(rig.terminal.cursor_visible());
    // The screen is used to its last row: the shell goes on below it.
    ASSERT_EQ(rig.screen.LastUsedRow(), kScreenRows - 1);
    EXPECT_EQ(rig.terminal.row(), kScreenRows);
    EXPECT_EQ(rig.terminal.column(), 0);
    if (!colour) {
      // The only SGR sent is the reset.
      for (std::size_t at = rig.out.find("\x1b["); at != std::string::npos;
           at = rig.out.find("\x1b[", at + 1)) {
        std::size_t end = rig.out.find_first_not_of("0123456789;", at + 2);
        if (rig.out[end] == 'm') {
          EXPECT_EQ(rig.out.substr(at, end + 1 - at), "\x1b[0m");
        }
      }
    }
  }
}

TEST(TerminalRendererTest, TheShellGoesOnBelowEverythingTheProgramLeft) {
  const struct {
    const char* name;
    std::vector<int> rows_used;  ///< rows holding a line
    int cursor_column, cursor_row;
    int column, row;  ///< where the terminal's cursor ends
  } cases[] = {
      {"cursor below the last line", {7, 8}, 0, 9, 0, 9},
      {"cursor further down", {7}, 4, 12, 4, 12},
      {"cursor on the last line", {7, 8}, 0, 8, 0, 9},
      {"cursor above lines", {7, 8, 10}, 0, 8, 0, 11},
      {"last line on the bottom row", {7, 24}, 0, 10, 0, 25},
  };
  for (const auto& c : cases) {
    Rig rig(false);
    for (int row : c.rows_used) {
      rig.screen.SetCursor(0, row);
      rig.screen.WriteText("line " + std::to_string(row));
    }
    rig.screen.SetCursor(c.cursor_column, c.cursor_row);
    rig.screen.Finish();
    EXPECT_EQ(rig.terminal.row(), c.row) << c.name;
    EXPECT_EQ(rig.terminal.column(), c.column) << c.name;
    EXPECT_TRUE(rig.terminal.cursor_visible()) << c.name;
    ExpectTerminalShows(rig.terminal, rig.screen, false);
  }
}

TEST(TerminalRendererTest, SendsOnlyWhatChanged) {
  Rig rig(true);
  rig.screen.SetCursorVisible(false);
  rig.screen.Put(5, 0x1F41);
  rig.out.clear();
  rig.renderer.CellsChanged(rig.screen, 0, kScreenCells);  // nothing new
  rig.renderer.CursorChanged(rig.screen);
  EXPECT_EQ(rig.out, "");
  rig.screen.Put(6, 0x1F42);  // continues where the last cell left off
  EXPECT_EQ(rig.out, "B");
  rig.out.clear();
  rig.screen.Put(7, 0x4E43);
  EXPECT_EQ(rig.out, "\x1b[93;41mC");
}

TEST(TerminalRendererTest, PlacesTheCursorAgainAfterSymbolGlyphs) {
  // Some terminals draw the control-code symbols two columns wide.
  Rig rig(false);
  rig.screen.SetCursorVisible(false);
  const Cell cells[] = {0x0701, 0x0741};
  rig.screen.PutRun(kScreenColumns, cells, 2);
  EXPECT_NE(rig.out.find("\x1b[2;1H\u263A\x1b[2;2HA"), std::string::npos);
}

TEST(TerminalRendererTest, ScrollingMovesRowsRatherThanRedrawingThem) {
  Rig rig(true);
  for (int row = 0; row < kScreenRows; ++row) {
    rig.screen.SetCursor(0, row);
    rig.screen.WriteText("row " + std::to_string(row));
  }
  rig.screen.SetCursor(0, 24);
  rig.out.clear();
  rig.screen.WriteText("\n");
  // Only the 25 rows scroll, then the cursor goes back.
  EXPECT_EQ(rig.out, "\x1b[1;25r\x1b[25;1H\n\x1b[r\x1b[25;1H");
  ExpectTerminalShows(rig.terminal, rig.screen, true);
}

}  // namespace
}  // namespace vx
