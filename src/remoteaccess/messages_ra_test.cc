/*
 * Checks the area records in both layouts, 224 bytes for 2.x and 128 bytes for 1.x, then the texts
 * for write failures, then the writer of MESSAGES.RA. Expected bytes come from this code or the
 * testing helpers and are compared whole, so a field at a wrong offset fails. The writer tests
 * share one path: a MessagesRaFile is created over a fake disk, filled with blank records, given
 * single records and committed. Its block ends before the disk is looked at, so the object is gone
 * by then.
 */
#include "remoteaccess/messages_ra.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/program_stop.h"
#include "testing/expected_area.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::FakePlatform;
using Bytes = std::vector<std::uint8_t>;

// Records are built here byte by byte from the BBS's field tables, apart
// from the program's layout definitions.
void Put16(Bytes& b, std::size_t offset, std::uint16_t v) {
  // Low byte first: 500, which is 0x01F4, is stored as F4 01.
  b[offset] = static_cast<std::uint8_t>(v);
  b[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}
void PutString(Bytes& b, std::size_t offset, const std::string& s) {
  // One length byte, then the characters. Bytes behind the text keep what they held, so a caller
  // that expects zeros there must start from a zeroed buffer.
  b[offset] = static_cast<std::uint8_t>(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[offset + 1 + i] = static_cast<std::uint8_t>(s[i]);
}

Bytes Blank224() { return testing::ExpectedArea().Layout224(); }
Bytes Blank128() { return testing::ExpectedBlankV1(); }

template <std::size_t N>
Bytes AsBytes(const std::array<std::uint8_t, N>& a) {
  // Both record sizes become the same vector type, so one comparison serves the two layouts.
  return Bytes(a.begin(), a.end());
}

TEST(MessageAreaRecordTest, BlankRecords) {
  EXPECT_EQ(AsBytes(BlankMessageArea()), Blank224());
  EXPECT_EQ(AsBytes(BlankMessageAreaV1()), Blank128());
}

// Each case gives three levels and what must come out of them. Levels above 64000 become 64000, so
// 64001 loses one and 65535 loses 1535, while 63999 and 0 pass unchanged.
TEST(MessageAreaRecordTest, ConversionCopiesTheSharedFieldsAndCapsSecurity) {
  struct Levels {
    std::uint16_t read, write, sysop;
    std::uint16_t read1, write1, sysop1;
  } cases[] = {
      {65000, 64000, 65535, 64000, 64000, 64000},
      {63999, 10, 0, 63999, 10, 0},
      {64001, 1, 2, 64000, 1, 2},
  };
  for (const Levels& c : cases) {
    Bytes full(224, 0);
    // No two of the 224 offsets get the same filler, so a byte taken from the wrong place shows.
    // The flag bytes below are left at this filler: offset 54 holds 0xA0 + 54 = 0xD6.
    for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<std::uint8_t>(0xA0 + i);
    PutString(full, 4, "Area name");
    full[45] = 4;        // area type
    full[46] = 3;        // message kinds
    full[47] = 0x8D;     // attributes
    full[48] = 30;       // days
    full[49] = 40;       // received days
    Put16(full, 50, 500);
    Put16(full, 52, c.read);
    Put16(full, 62, c.write);
    Put16(full, 72, c.sysop);
    // Sixty characters fill the field to its end: the length is at 82, the text at 83 to 142, and
    // the next field starts at 143.
    PutString(full, 82, std::string(60, 'o'));
    full[143] = 7;
    MessageAreaRecord record;
    std::copy(full.begin(), full.end(), record.begin());

    Bytes expected(128, 0);
    PutString(expected, 0, "Area name");  // zeros behind it, whatever the source held
    expected[41] = 4;
    expected[42] = 3;
    expected[43] = 0x8D;
    expected[44] = 30;
    expected[45] = 40;
    Put16(expected, 46, 500);
    Put16(expected, 48, c.read1);
    // Only four bytes follow each level in the short layout. The four behind them in the long one,
    // such as 58 to 61 after the read flags, have no place here and are dropped.
    for (std::size_t i = 0; i < 4; ++i) expected[50 + i] = full[54 + i];  // read flags
    Put16(expected, 54, c.write1);
    for (std::size_t i = 0; i < 4; ++i) expected[56 + i] = full[64 + i];  // write flags
    Put16(expected, 60, c.sysop1);
    for (std::size_t i = 0; i < 4; ++i) expected[62 + i] = full[74 + i];  // sysop flags
    PutString(expected, 66, std::string(60, 'o'));
    expected[127] = 7;
    EXPECT_EQ(AsBytes(ConvertToV1(record)), expected) << c.read;
  }
}

TEST(MessageAreaRecordTest, ConversionZeroFillsBehindStrings) {
  Bytes full = Blank224();
  // Fills the whole name field, the length byte at 4 and the 40 characters after it, so that
  // leftovers would be seen if the conversion copied the field as a block.
  std::fill(full.begin() + 4, full.begin() + 45, 0xEE);
  full[4] = 2;  // a two-character name with bytes behind it
  MessageAreaRecord record;
  std::copy(full.begin(), full.end(), record.begin());
  Bytes converted = AsBytes(ConvertToV1(record));
  EXPECT_EQ(converted[0], 2);
  EXPECT_EQ(converted[1], 0xEE);
  EXPECT_EQ(converted[2], 0xEE);
  // Index 41 is the area type, the first byte after the name field, so the check stops before it.
  for (std::size_t i = 3; i < 41; ++i) EXPECT_EQ(converted[i], 0) << i;
}

// Codes with a text of their own show it, some with the file name inside; 2, 3 and 107 have none
// and fall back to the bare number.
TEST(CheckWriteTest, MessageTable) {
  const std::string m = "C:\\RA\\MESSAGES.RA";
  struct Case {
    int code;
    std::string text;
  } cases[] = {
      {5, "Couldn't open " + m + " (sharing not allowed)"},
      {100, "Unable to open " + m + " (Disk read error)"},
      {101, "Disk write error"},
      {102, "File not assigned"},
      {103, "File not open"},
      {104, "File not open for input"},
      {105, "File not open for output"},
      {106, "Invalid numeric format"},
      {150, "Disk is write protected"},
      {151, "Unknown unit"},
      {152, "Drive not ready"},
      {153, "Unknown command"},
      {154, "CRC error in data"},
      {155, "Bad drive request structure length"},
      {156, "Disk seek error"},
      {157, "Unknown media type"},
      {158, "Sector not found"},
      {159, "Printer out of paper"},
      {160, "Device write failure"},
      {161, "Device read fault"},
      {162, "Unable to open " + m + " (Sharing violation or network error)"},
      {1001, "Error creating new " + m},
      {3, "Error : 3"},
      {2, "Error : 2"},
      {107, "Error : 107"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckWriteMessage(c.code, m), c.text) << c.code;
}

TEST(CheckWriteTest, ShowsMessageAndLabelThenHalts) {
  FakePlatform fake;
  Platform platform = fake.platform();
  Frame frame(platform, ProgramKind::kRemoteAccess);
  frame.status_row = 10;
  CheckWrite(frame, 0, "Label", "MESSAGES.RA");
  // Code 0 means success: CheckWrite returns and leaves the screen as it was.
  EXPECT_EQ(fake.screen.RowText(9), "");
  // Stays empty when nothing is thrown, so a CheckWrite that returned would fail the comparison
  // with 250 below.
  std::optional<int> code;
  try {
    CheckWrite(frame, 152, "WriteEmptyMessagesRA", "MESSAGES.RA");
  } catch (const ProgramHalt& halt) {
    code = halt.code;
  }
  EXPECT_EQ(code, 250);
  // RowText counts rows from 0 and status_row from 1, so status row 10 is index 9 and the label
  // goes on the row below it.
  EXPECT_EQ(fake.screen.RowText(9), "Drive not ready");
  EXPECT_EQ(fake.screen.RowText(10), "WriteEmptyMessagesRA");
  // The status row is not moved on, yet the cursor ends at the start of the label's row.
  EXPECT_EQ(frame.status_row, 10);
  EXPECT_EQ(fake.screen.CursorRow(), 10);
  EXPECT_EQ(fake.screen.CursorColumn(), 0);
  EXPECT_TRUE(fake.screen.CursorVisible());
}

/// A MessagesRaFile over /msgs, which holds an old MESSAGES.RA.
struct MessagesFixture {
  MessagesFixture() {
    fake.files.AddFile("/msgs/MESSAGES.RA", old);
    frame.status_row = 8;
  }

  // Declaration order matters: platform is made from fake and frame from platform, and members are
  // initialised in this order. The constructor body runs after all of them, old included.
  FakePlatform fake;
  Platform platform = fake.platform();
  Frame frame{platform, ProgramKind::kRemoteAccess};
  // Parentheses give three bytes of 0x55; braces would give the two bytes 3 and 0x55.
  Bytes old = Bytes(3, 0x55);
};

Bytes Repeat(const Bytes& record, std::size_t count) {
  Bytes out;
  for (std::size_t i = 0; i < count; ++i) out.insert(out.end(), record.begin(), record.end());
  return out;
}

// The file has 200 records, or more when a letter's start board lies above 200. The highest one
// counts: 210 and 250 give 251 records, positions 0 to 250. Entries 0 and 27 are outside the
// letters and add nothing.
TEST(MessagesRaFileTest, WritesTheBlankRecords) {
  struct Case {
    const char* name;
    bool version1;
    std::vector<std::pair<int, std::uint16_t>> jam_starts;  ///< group entry, start board
    Bytes expected;
  } cases[] = {
      {"2.x, no JAM start board", false, {}, Repeat(Blank224(), 200)},
      {"2.x, start boards up to 200", false, {{1, 200}, {26, 150}}, Repeat(Blank224(), 200)},
      {"2.x, start board 250", false, {{1, 210}, {26, 250}}, Repeat(Blank224(), 251)},
      {"2.x, only the letters count", false, {{0, 300}, {27, 400}}, Repeat(Blank224(), 200)},
      {"1.x ignores start boards", true, {{1, 250}}, Repeat(Blank128(), 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessagesFixture f;
    ControlSettings settings;
    for (auto [group, start] : c.jam_starts) settings.groups[group].jam_start_board = start;
    {
      MessagesRaFile file(f.frame, "\\MSGS\\", c.version1);
      EXPECT_EQ(file.name(), "\\MSGS\\MESSAGES.RA");
      // The result is 200 even when the start boards made the file longer.
      EXPECT_EQ(file.WriteEmptyMessagesRA(settings), 200);
      file.Commit("Test");
    }
    EXPECT_EQ(f.fake.files.FileBytes("/msgs/MESSAGES.RA"), c.expected);
    // The listing also proves that no temporary file is left after the commit.
    EXPECT_EQ(f.fake.files.FilesIn("/msgs"), std::vector<std::string>{"MESSAGES.RA"});
  }
}

TEST(MessagesRaFileTest, WritesRecordsAtTheirPositions) {
  for (bool version1 : {false, true}) {
    SCOPED_TRACE(version1);
    MessagesFixture f;
    MessageAreaRecord record = BlankMessageArea();
    record[4] = 1;
    record[5] = 'N';
    // A level above the cap makes the two layouts differ in content as well as in size: the 1.x
    // record must hold 64000.
    record[52] = 0xFF;  // read security 65535
    record[53] = 0xFF;
    {
      MessagesRaFile file(f.frame, "\\MSGS\\", version1);
      file.WriteEmptyMessagesRA(ControlSettings());
      file.WriteRecord(4, record, "Test");
      file.WriteRecord(200, record, "Test");  // at the end: the file grows
      file.Commit("Test");
    }
    const std::size_t size = version1 ? 128 : 224;
    Bytes written = version1 ? AsBytes(ConvertToV1(record)) : AsBytes(record);
    Bytes blank = version1 ? Blank128() : Blank224();
    // 200 blank records plus the one that grows the file at position 200.
    Bytes expected = Repeat(blank, 201);
    std::copy(written.begin(), written.end(), expected.begin() + 4 * static_cast<long>(size));
    std::copy(written.begin(), written.end(), expected.begin() + 200 * static_cast<long>(size));
    EXPECT_EQ(f.fake.files.FileBytes("/msgs/MESSAGES.RA"), expected);
  }
}

TEST(MessagesRaFileTest, RecordsPastTheEndLeaveZerosBeforeThem) {
  MessagesFixture f;
  ControlSettings settings;
  // Start board 250 makes 251 blank records, so position 205 still replaces a blank one while 255
  // and 260 lie past the end.
  settings.groups[3].jam_start_board = 250;
  MessageAreaRecord record = BlankMessageArea();
  record[4] = 1;
  record[5] = 'J';
  {
    MessagesRaFile file(f.frame, "\\MSGS\\", false);
    file.WriteEmptyMessagesRA(settings);
    file.WriteRecord(7, record, "Test");
    file.WriteRecord(205, record, "Test");
    file.WriteRecord(260, record, "Test");
    // Written after 260, so it lands inside the gap and must neither cut the file nor disturb the
    // later record.
    file.WriteRecord(255, record, "Test");
    file.Commit("Test");
  }
  Bytes expected = Repeat(Blank224(), 251);  // up to the start board
  // The gaps at 251 to 254 and 256 to 259 are plain zeros, not blank records.
  expected.resize(261 * 224, 0);
  for (long position : {7, 205, 255, 260})
    std::copy(record.begin(), record.end(), expected.begin() + position * 224);
  EXPECT_EQ(f.fake.files.FileBytes("/msgs/MESSAGES.RA"), expected);
}

TEST(MessagesRaFileTest, UncommittedFileLeavesTheOldOneAlone) {
  MessagesFixture f;
  {
    MessagesRaFile file(f.frame, "\\MSGS\\", false);
    file.WriteEmptyMessagesRA(ControlSettings());
    // Even a finished record write reaches only the new file; without Commit the old bytes stay
    // and the new file is removed.
    file.WriteRecord(0, BlankMessageArea(), "Test");
  }
  EXPECT_EQ(f.fake.files.FileBytes("/msgs/MESSAGES.RA"), f.old);
  EXPECT_EQ(f.fake.files.FilesIn("/msgs"), std::vector<std::string>{"MESSAGES.RA"});
}

}  // namespace
}  // namespace vx
