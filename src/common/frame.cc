/*
 * Gives the programs their common screen handling and their common start and end. RunProgram
 * builds a Frame, calls StartUp and TitleStep, runs the body, and turns halts and run-time errors
 * into an exit code. StartUp must come first, because drawing uses the screen segment data and
 * multitasker code it stores. Status output moves down through the shared `status_row`, which also
 * decides where the cursor is left at an ordinary end.
 */
#include "common/frame.h"

#include <algorithm>
#include <new>

#include "common/crc.h"
#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {

constexpr char kDot = '\xFA';

// Holds what differs between the programs in the title step; a null `assuming` means that no such
// line is drawn.
struct TitleFacts {
  const char* name;  // up to the blank before the first dot
  const char* assuming;
  bool hide_before_drawing;
  bool cursor_to_status_row;
  int first_status_row;
};

const TitleFacts& FactsOf(ProgramKind kind) {
  static const TitleFacts kNotify{"Vexlo Node notify v1.02", nullptr, true, false, 7};
  static const TitleFacts kRa{"Vexlo to Remote Access Converter v1.02", nullptr, false, true, 8};
  static const TitleFacts kFd{"Vexlo to FrontDoor Converter v1.02",
                             "Assuming: FrontDoor v2.02/NC or higher", false, true, 8};
  static const TitleFacts kIm{"Vexlo to InterMail Converter v1.02",
                             "Assuming: InterMail v2.26 - v2.30", false, false, 8};
  switch (kind) {
    case ProgramKind::kNotify: return kNotify;
    case ProgramKind::kRemoteAccess: return kRa;
    case ProgramKind::kFrontDoor: return kFd;
    case ProgramKind::kInterMail: return kIm;
  }
  return kNotify;
}

constexpr std::string_view kNoticeText =
    "Freeware - no warranty of any kind - use it at your own risk";

// Centres the notice in the 78 columns between the borders: its 60 characters leave 9 blanks on
// each side.
std::string NoticeLine() {
  std::string line(78, ' ');
  std::size_t left = (78 - kNoticeText.size()) / 2;
  line.replace(left, kNoticeText.size(), kNoticeText);
  return line;
}

// One running CRC covers the title and then the notice, so a change in either alters the sum.
// Being constexpr, it also serves for the built-in table.
constexpr std::uint32_t BannerChecksum(std::string_view title) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : title) crc = UpdateCrc32(static_cast<std::uint8_t>(c), crc);
  for (char c : kNoticeText) crc = UpdateCrc32(static_cast<std::uint8_t>(c), crc);
  return crc;
}

// The banner texts as built into the program, checked against what the
// program is about to show, so that a patched title is noticed.
bool BannerIntact(ProgramKind kind, std::string_view title) {
  // Entries must stand in ProgramKind order, since the kind is the index. Each literal must equal
  // what ProgramTitle builds, so a name changed in FactsOf has to change here too, or ShowBanner
  // stops the program.
  static constexpr std::uint32_t kSums[] = {
      BannerChecksum("Vexlo Node notify v1.02 \xFA FREEWARE \xFA"),
      BannerChecksum("Vexlo to Remote Access Converter v1.02 \xFA FREEWARE \xFA"),
      BannerChecksum("Vexlo to FrontDoor Converter v1.02 \xFA FREEWARE \xFA"),
      BannerChecksum("Vexlo to InterMail Converter v1.02 \xFA FREEWARE \xFA"),
  };
  return BannerChecksum(title) == kSums[static_cast<int>(kind)] && NoticeLine().size() == 78;
}

std::string HexWord(std::uint16_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string s(4, '0');
  // Fills from the right, so small values keep their leading zeros: 0xC8 becomes 00C8.
  for (int i = 3; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return s;
}

}  // namespace

std::string ProgramTitle(ProgramKind kind) {
  return std::string(FactsOf(kind).name) + " " + kDot + " FREEWARE " + kDot;
}

Frame::Frame(Platform& platform, ProgramKind kind) : platform_(platform), kind_(kind) {}

void Frame::StartUp() {
  multitasker_ = DetectMultitasker(platform_.machine);
  screen_info_ = ScreenInit(platform_.machine);
  std::uint8_t mode = platform_.machine.ReadByte(0x40, 0x49);
  // Modes 0 to 3 and 7 are text modes and are left alone; any other is reset before drawing.
  if (mode != 7 && mode > 3) ResetScreen();
  if (kind_ != ProgramKind::kNotify) InstallBreakGuard();
}

void Frame::TitleStep() {
  const TitleFacts& shape = FactsOf(kind_);
  if (shape.hide_before_drawing) HideCursor();
  status_row = ShowBanner(ProgramTitle(kind_));
  if (!shape.hide_before_drawing) HideCursor();
  if (shape.assuming) WriteAt(1, 7, shape.assuming, colour::kCyan, colour::kBlack);
  // Overrides the 7 from ShowBanner; a first row of 8 keeps row 7 free for the assuming line.
  status_row = shape.first_status_row;
  if (shape.cursor_to_status_row) SetCursor(1, status_row);
}

int Frame::ShowBanner(std::string_view title) {
  // The check comes before the screen is cleared, so a mismatch leaves the earlier screen contents
  // in place.
  if (!BannerIntact(kind_, title)) {
    Write("Program file damaged: its banner texts do not match.\r\n");
    Halt(0);
  }
  ResetScreen();
  const std::string bar(78, '\xCD');
  const std::string blank(78, ' ');
  WriteAt(1, 1, "\xC9" + bar + "\xBB", colour::kWhite, colour::kBlue);
  WriteAt(1, 5, "\xC8" + bar + "\xBC", colour::kWhite, colour::kBlue);
  WriteAt(1, 2, "\xBA" + blank + "\xBA", colour::kWhite, colour::kBlue);
  WriteAt(1, 4, "\xBA" + blank + "\xBA", colour::kWhite, colour::kBlue);
  WriteAt(1, 3, "\xBA" + NoticeLine() + "\xBA", colour::kWhite, colour::kBlue);
  // Written over the blank rows drawn above, so the borders must come first.
  WriteAt(3, 2, title, colour::kYellow, colour::kBlue);
  WriteAt(3, 4, EnvironmentLine(platform_.machine, multitasker_, screen_info_), colour::kLightRed,
          colour::kBlue);
  SetCursor(1, 7);
  return 7;
}

void Frame::WriteAt(int column, int row, std::string_view text, int foreground, int background) {
  text = text.substr(0, kMaxText);
  if (text.empty()) return;
  // Two bytes per cell: row 2, column 3 on 80 columns is (80 + 2) * 2 = 164 before the page
  // offset, which PutText gets as cell 82.
  long offset = ((static_cast<long>(row) - 1) * screen_info_.columns + (column - 1)) * 2 +
                screen_info_.page_offset;
  // Background goes in the high four bits and foreground in the low four: yellow (14) on blue (1)
  // is 0x1E.
  const auto attribute = static_cast<std::uint8_t>((background & 0x0F) << 4 | (foreground & 0x0F));
  // Cells go in at every second byte; an offset off the cell grid is not
  // shown, and the screen drops what lies outside it.
  if (offset % 2 != 0) return;
  platform_.screen.PutText(offset / 2, attribute, text);
}

// Rounds up: 81 characters on 80 columns take 2 rows, and an empty text takes 0. A width of 0
// counts as 1 to avoid dividing by zero.
int Frame::RowsOf(std::string_view text) const {
  const int columns = std::max(1, static_cast<int>(screen_info_.columns));
  const int length = static_cast<int>(std::min(text.size(), kMaxText));
  return (length + columns - 1) / columns;
}

int Frame::WriteLine(int row, std::string_view text, int foreground) {
  text = text.substr(0, kMaxText);
  if (text.empty()) return 0;
  WriteAt(1, row, text, foreground, colour::kBlack);
  const int columns = std::max(1, static_cast<int>(screen_info_.columns));
  const int length = static_cast<int>(text.size());
  const int rows = RowsOf(text);
  // For 100 characters on 80 columns, `rest` is 60 and the blanks start at column 21 of the second
  // row. A text that fills its last row exactly needs none.
  if (const int rest = rows * columns - length; rest > 0) {
    // The blanks of a freshly set video mode, as the terminal shows them.
    WriteAt(1 + length % columns, row + rows - 1, std::string(static_cast<std::size_t>(rest), ' '),
            colour::kLightGrey, colour::kBlack);
  }
  return rows;
}

void Frame::StatusLine(std::string_view text, int foreground) {
  // An empty text uses 0 rows, yet the status row still moves down by one.
  status_row += std::max(1, WriteLine(status_row, text, foreground));
}

void Frame::StatusLineOver(std::string_view text, int foreground) {
  WriteAt(1, status_row, text, foreground, colour::kBlack);
  status_row += std::max(1, RowsOf(text));
}

void Frame::WriteBelow(std::string_view text) {
  // Of the 2 added, one turns the screen's 0-based row into a 1-based one and the other moves to
  // the row below it.
  int row = std::max(status_row, platform_.screen.LastUsedRow() + 2);
  if (row > kScreenRows) {
    // The bottom row is in use: one line feed there makes room.
    SetCursor(1, kScreenRows);
    Write("\r\n");
    row = kScreenRows;
  }
  SetCursor(1, row);
  Write(std::string(text) + "\r\n");
  // Read back from the screen, so later status lines and OrdinaryEnd continue below the message
  // even after scrolling.
  status_row = CursorRow();
}

void Frame::HideCursor() { platform_.screen.SetCursorVisible(false); }
void Frame::ShowCursor() { platform_.screen.SetCursorVisible(true); }

void Frame::ResetScreen() {
  // Setting the video mode also gives the cursor back its normal shape.
  platform_.screen.Clear();
  platform_.screen.SetCursorVisible(true);
}

// Frame counts from 1 and the screen from 0; CursorRow converts the other way.
void Frame::SetCursor(int column, int row) { platform_.screen.SetCursor(column - 1, row - 1); }

int Frame::CursorRow() { return platform_.screen.CursorRow() + 1; }

void Frame::Write(std::string_view text) { platform_.screen.WriteText(text); }

void Frame::SetTextColour(int foreground) {
  // Keeps the background bits: 0x17 with foreground 14 becomes 0x1E.
  std::uint8_t attribute = platform_.screen.TextAttribute();
  platform_.screen.SetTextAttribute(
      static_cast<std::uint8_t>((attribute & 0xF0) | (foreground & 0x0F)));
}

// The flag pairs each Ignore with one Restore, so repeated calls do no harm. RunProgram relies on
// this when OrdinaryEnd has already removed the guard.
void Frame::InstallBreakGuard() {
  if (break_guard_installed_) return;
  break_guard_installed_ = true;
  platform_.breaks.Ignore();
}

void Frame::RemoveBreakGuard() {
  if (!break_guard_installed_) return;
  break_guard_installed_ = false;
  platform_.breaks.Restore();
}

void Frame::ReleaseTimeSlice() { vx::ReleaseTimeSlice(platform_.machine, multitasker_); }

int Frame::OrdinaryEnd(int code) {
  SetCursor(1, status_row);
  ShowCursor();
  RemoveBreakGuard();
  return code;
}

int RunProgram(Platform& platform, ProgramKind kind, ProgramBody body) {
  Frame frame(platform, kind);
  int code = 0;
  // Returns the error number so that it also becomes the program's exit code.
  auto report = [&](int number, std::uint16_t location) {
    frame.WriteBelow("Runtime error " + Dec(number) + " at 0000:" + HexWord(location) + ".");
    return number;
  };
  try {
    frame.StartUp();
    frame.TitleStep();
    code = body(frame);
  } catch (const ProgramHalt& halt) {
    code = halt.code;
  } catch (const RuntimeErrorStop& stop) {
    code = report(stop.code, stop.location);
  } catch (const std::bad_alloc&) {
    // A failed allocation carries no location, so 0 is reported.
    code = report(kHeapOverflow, 0);
  }
  // Reached after a normal return and after each exception caught above.
  frame.ShowCursor();
  frame.RemoveBreakGuard();
  return code;
}

}  // namespace vx
