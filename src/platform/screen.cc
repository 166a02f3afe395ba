/*
 * Holds the text screen in memory and reports changes to an optional renderer. Direct cell writes
 * are clipped to the screen and compared with what is there, so repeating the same contents sends
 * no event. Console text is laid out at the cursor, goes through the same single-cell write and
 * scrolls at the bottom. Stored cells are updated before the renderer is called, because it
 * receives the screen itself and may read it back.
 */
#include "platform/screen.h"

#include <algorithm>

namespace vx {
namespace {

constexpr Cell kBlank = 0x0720;

bool IsBlank(Cell cell) {
  // The attribute is ignored, so a space on a coloured background counts as blank too.
  std::uint8_t c = cell & 0xFF;
  return c == 0x00 || c == 0x20;
}

}  // namespace

Screen::Screen(ScreenRenderer* renderer) : renderer_(renderer) { cells_.fill(kBlank); }

void Screen::Put(long index, Cell cell) {
  // Checked while still a long: narrowed to int first, a huge index could land on the screen.
  if (index < 0 || index >= kScreenCells) return;
  Cell& target = cells_[static_cast<std::size_t>(index)];
  if (target == cell) return;
  target = cell;
  if (renderer_) renderer_->CellsChanged(*this, static_cast<int>(index), 1);
}

void Screen::PutRun(long index, const Cell* cells, std::size_t count) {
  Store(index, count, [cells](std::size_t i) { return cells[i]; });
}

void Screen::PutText(long index, std::uint8_t attribute, std::string_view text) {
  const auto high = static_cast<Cell>(attribute << 8);
  Store(index, text.size(),
        [high, &text](std::size_t i) { return static_cast<Cell>(high | static_cast<std::uint8_t>(text[i])); });
}

// Clips the run, then stores and reports one span. Five cells at index -2 give skip 2, index 0 and
// count 3; at 1997 the count is cut to 3. Cells inside the span that did not change are reported
// with it.
template <typename CellAt>
void Screen::Store(long index, std::size_t count, CellAt cell_at) {
  std::size_t skip = 0;
  if (index < 0) {
    skip = static_cast<std::size_t>(-index);
    if (skip >= count) return;
    index = 0;
  }
  if (index >= kScreenCells) return;
  count = std::min(count - skip, static_cast<std::size_t>(kScreenCells - index));
  // Status rows are rewritten for every area, mostly with what they already
  // hold: find the changed span before touching anything.
  Cell* target = cells_.data() + index;
  std::size_t first = 0;
  while (first < count && target[first] == cell_at(skip + first)) ++first;
  if (first == count) return;
  // The backward search needs no bound: the cell at `first` differs and stops it.
  std::size_t end = count;
  while (target[end - 1] == cell_at(skip + end - 1)) --end;
  for (std::size_t i = first; i < end; ++i) target[i] = cell_at(skip + i);
  if (renderer_)
    renderer_->CellsChanged(*this, static_cast<int>(index + static_cast<long>(first)),
                            static_cast<int>(end - first));
}

void Screen::Clear() {
  cells_.fill(kBlank);
  cursor_column_ = 0;
  cursor_row_ = 0;
  if (renderer_) renderer_->Cleared(*this);
}

void Screen::SetCursor(int column, int row) {
  column = std::clamp(column, 0, kScreenColumns - 1);
  row = std::clamp(row, 0, kScreenRows - 1);
  if (column == cursor_column_ && row == cursor_row_) return;
  cursor_column_ = column;
  cursor_row_ = row;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::SetCursorVisible(bool visible) {
  if (visible == cursor_visible_) return;
  cursor_visible_ = visible;
  if (renderer_) renderer_->CursorChanged(*this);
}

void Screen::ScrollUp() {
  ScreenRow lost;
  // The top row is saved before the next copy overwrites it. That copy overlaps itself, which is
  // fine as it moves towards the front.
  std::copy(cells_.begin(), cells_.begin() + kScreenColumns, lost.begin());
  std::copy(cells_.begin() + kScreenColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kScreenColumns, cells_.end(),
            static_cast<Cell>(text_attribute_ << 8 | 0x20));
  if (renderer_) renderer_->ScrolledUp(*this, lost);
}

void Screen::WriteText(std::string_view text) {
  if (text.empty()) return;
  // The cursor moves with every character, so a renderer that follows it
  // finds it where the next one goes.
  auto next_line = [this] {
    if (cursor_row_ == kScreenRows - 1) {
      ScrollUp();
    } else {
      ++cursor_row_;
    }
  };
  for (char ch : text) {
    // Without the unsigned cast a character above 0x7F could be negative and spill into the
    // attribute bits.
    auto c = static_cast<std::uint8_t>(ch);
    switch (c) {
      case '\r':
        cursor_column_ = 0;
        break;
      case '\n':  // the column stays, as on the console
        next_line();
        break;
      case '\b':
        // Moves without erasing, and stops at column 0 instead of going back a row.
        if (cursor_column_ > 0) --cursor_column_;
        break;
      default: {
        int index = cursor_row_ * kScreenColumns + cursor_column_;
        // In the last column the cursor stays put until the cell is stored, then moves to the next
        // line, so column 80 is never visible to a renderer.
        bool wraps = cursor_column_ == kScreenColumns - 1;
        if (!wraps) ++cursor_column_;
        Put(index, static_cast<Cell>(text_attribute_ << 8 | c));
        if (wraps) {
          cursor_column_ = 0;
          next_line();
        }
        break;
      }
    }
  }
  // Sent once for the whole text, even if the cursor ended where it began.
  if (renderer_) renderer_->CursorChanged(*this);
}

std::string Screen::RowText(const ScreenRow& row) {
  std::size_t used = row.size();
  while (used > 0 && IsBlank(row[used - 1])) --used;
  std::string text;
  for (std::size_t i = 0; i < used; ++i) text += Cp437ToUtf8(row[i] & 0xFF);
  return text;
}

std::string Screen::RowText(int row) const {
  ScreenRow cells;
  // There is no range check: `row` has to be 0 to 24.
  auto start = cells_.begin() + row * kScreenColumns;
  std::copy(start, start + kScreenColumns, cells.begin());
  return RowText(cells);
}

int Screen::LastUsedRow() const {
  for (int row = kScreenRows - 1; row >= 0; --row) {
    for (int column = 0; column < kScreenColumns; ++column) {
      if (!IsBlank(At(column, row))) return row;
    }
  }
  return -1;
}

void Screen::Finish() {
  if (renderer_) renderer_->Finish(*this);
}

}  // namespace vx
