#include "platform/terminal_renderer.h"

#include <algorithm>

namespace vx {
namespace {

constexpr int kBlankCell = 0x0720;
// The normal attribute, light grey on black, is left to the terminal's own
// colours, as is everything the terminal clears.
constexpr int kNormalAttribute = 0x07;

// ANSI colour number of each PC colour (the low three bits; the fourth is
// the bright half of the palette in both).
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Number(int n) { return std::to_string(n); }

int AnsiColour(int pc, int normal, int bright) {
  return (pc & 8 ? bright : normal) + kAnsiOfPc[pc & 7];
}

// Glyphs of the control codes are symbols that some terminals draw wider
// than one column; after one of them the cursor is placed again.
bool UnsureWidth(std::uint8_t c) { return (c >= 0x01 && c < 0x20) || c == 0x7F; }

}  // namespace

void TerminalRenderer::Begin() {
  if (started_) return;
  started_ = true;
  // The screen starts blank with the cursor home; so does the terminal.
  ClearTerminal();
}

void TerminalRenderer::End(const Screen& screen) {
  if (screen.CursorVisible()) {
    MoveTo(screen.CursorColumn(), screen.CursorRow());
    if (visible_ != 1) out_ += "\x1b[?25h";
    visible_ = 1;
  } else {
    if (visible_ != 0) out_ += "\x1b[?25l";
    visible_ = 0;
  }
  if (!out_.empty()) {
    sink_(out_);
    out_.clear();
  }
}

void TerminalRenderer::ClearTerminal() {
  out_ += "\x1b[0m\x1b[H\x1b[2J";
  attribute_ = kNormalAttribute;
  shown_.fill(kBlankCell);
  column_ = 0;
  row_ = 0;
}

void TerminalRenderer::MoveTo(int column, int row) {
  if (column == column_ && row == row_) return;
  out_ += "\x1b[" + Number(row + 1) + ";" + Number(column + 1) + "H";
  column_ = column;
  row_ = row;
}

void TerminalRenderer::SetAttribute(int attribute) {
  if (!colour_ || attribute == attribute_) return;
  if (attribute == kNormalAttribute) {
    out_ += "\x1b[0m";
  } else {
    out_ += "\x1b[" + Number(AnsiColour(attribute & 0x0F, 30, 90)) + ";" +
            Number(AnsiColour(attribute >> 4, 40, 100)) + "m";
  }
  attribute_ = attribute;
}

void TerminalRenderer::Draw(const Screen& screen, int first, int count) {
  for (int index = first; index < first + count; ++index) {
    Cell cell = screen.At(index);
    if (shown_[index] == cell) continue;
    int column = index % kScreenColumns;
    MoveTo(column, index / kScreenColumns);
    SetAttribute(cell >> 8);
    auto c = static_cast<std::uint8_t>(cell & 0xFF);
    out_ += Cp437ToUtf8(c);
    shown_[index] = cell;
    // After the last column the terminal waits to wrap; where its cursor
    // then is depends on the terminal.
    if (column == kScreenColumns - 1 || UnsureWidth(c)) {
      column_ = -1;
    } else {
      ++column_;
    }
  }
}

void TerminalRenderer::CellsChanged(const Screen& screen, int first, int count) {
  Begin();
  Draw(screen, first, count);
  End(screen);
}

void TerminalRenderer::Cleared(const Screen& screen) {
  started_ = true;
  ClearTerminal();
  Draw(screen, 0, kScreenCells);
  End(screen);
}

void TerminalRenderer::ScrolledUp(const Screen& screen, const ScreenRow&) {
  Begin();
  // Only the 25 rows of the screen scroll, whatever the terminal's height;
  // the new bottom row is filled in the terminal's own colours.
  SetAttribute(kNormalAttribute);
  out_ += "\x1b[1;" + Number(kScreenRows) + "r\x1b[" + Number(kScreenRows) + ";1H\n\x1b[r";
  column_ = -1;
  row_ = -1;
  for (int index = 0; index < kScreenCells - kScreenColumns; ++index)
    shown_[index] = shown_[index + kScreenColumns];
  for (int index = kScreenCells - kScreenColumns; index < kScreenCells; ++index)
    shown_[index] = kBlankCell;
  Draw(screen, 0, kScreenCells);
  End(screen);
}

void TerminalRenderer::CursorChanged(const Screen& screen) {
  Begin();
  End(screen);
}

void TerminalRenderer::Finish(const Screen& screen) {
  Begin();
  out_ += "\x1b[0m";
  attribute_ = kNormalAttribute;
  // The shell goes on from here, and its prompt must not land on anything
  // the program left: below the last line, where the cursor is not already.
  // Placed once more for certain.
  column_ = -1;
  const int below = std::max(screen.CursorRow(), screen.LastUsedRow() + 1);
  if (below < kScreenRows) {
    MoveTo(below == screen.CursorRow() ? screen.CursorColumn() : 0, below);
  } else {
    MoveTo(0, kScreenRows - 1);
    out_ += "\r\n";
  }
  out_ += "\x1b[?25h";
  visible_ = 1;
  sink_(out_);
  out_.clear();
}

}  // namespace vx
