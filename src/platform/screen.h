#ifndef VX_PLATFORM_SCREEN_H_
#define VX_PLATFORM_SCREEN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenCells = kScreenColumns * kScreenRows;

/// One cell: low byte the code page 437 character, high byte the attribute
/// (foreground + 16 x background).
using Cell = std::uint16_t;
using ScreenRow = std::array<Cell, kScreenColumns>;

class Screen;

/// Shows what happens on the screen somewhere: a terminal, a log.
class ScreenRenderer {
 public:
  virtual ~ScreenRenderer() = default;
  virtual void CellsChanged(const Screen& screen, int first, int count) = 0;
  virtual void Cleared(const Screen& screen) = 0;
  /// The top row was pushed off the screen; `lost` is what it held.
  virtual void ScrolledUp(const Screen& screen, const ScreenRow& lost) = 0;
  virtual void CursorChanged(const Screen& screen) = 0;
  /// The program ends; the screen stays as it is.
  virtual void Finish(const Screen& screen) = 0;
};

/// The 80x25 text screen of 16-bit cells with its hardware cursor.
/// Coordinates are 0-based here.
class Screen {
 public:
  explicit Screen(ScreenRenderer* renderer = nullptr);

  void SetRenderer(ScreenRenderer* renderer) { renderer_ = renderer; }

  Cell At(int index) const { return cells_[index]; }
  Cell At(int column, int row) const { return cells_[row * kScreenColumns + column]; }
  /// Stores a cell; an index outside the screen is dropped.
  void Put(long index, Cell cell);
  /// Stores consecutive cells from `index`; those past the last cell are dropped.
  void PutRun(long index, const Cell* cells, std::size_t count);
  /// PutRun of the characters of `text`, all in `attribute`.
  void PutText(long index, std::uint8_t attribute, std::string_view text);

  /// Setting the video mode again: every cell blank on black, cursor home.
  void Clear();

  void SetCursor(int column, int row);
  int CursorColumn() const { return cursor_column_; }
  int CursorRow() const { return cursor_row_; }
  void SetCursorVisible(bool visible);
  bool CursorVisible() const { return cursor_visible_; }

  /// Attribute of the text that `WriteText` puts on the screen.
  void SetTextAttribute(std::uint8_t attribute) { text_attribute_ = attribute; }
  std::uint8_t TextAttribute() const { return text_attribute_; }
  /// Console text output at the cursor: CR, LF (the column stays), BS,
  /// wrap at column 80, scrolling at the bottom; other control codes show
  /// as their glyphs.
  void WriteText(std::string_view text);

  /// The row's characters as UTF-8, NUL and blank as a space, trailing
  /// blanks removed.
  std::string RowText(int row) const;
  static std::string RowText(const ScreenRow& row);
  /// Index of the last row holding a non-blank cell, -1 when none does.
  int LastUsedRow() const;

  void Finish();

 private:
  void ScrollUp();
  template <typename CellAt>
  void Store(long index, std::size_t count, CellAt cell_at);

  std::array<Cell, kScreenCells> cells_;
  int cursor_column_ = 0;
  int cursor_row_ = 0;
  bool cursor_visible_ = true;
  std::uint8_t text_attribute_ = 0x07;
  ScreenRenderer* renderer_;
};

/// The UTF-8 text of a code page 437 character (0x01 is U+263A, 0xC9 U+2554;
/// NUL gives a blank).
std::string_view Cp437ToUtf8(std::uint8_t character);

}  // namespace vx

#endif  // VX_PLATFORM_SCREEN_H_
