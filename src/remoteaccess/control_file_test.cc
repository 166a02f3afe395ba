#include "remoteaccess/control_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/frame.h"
#include "common/program_stop.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::FakePlatform;

constexpr char kControlPath[] = "/opt/vx/VX2RA.CTL";  // beside FakeEnvironment's program

/// Reads a control file with the status row at 8, as the program has it.
struct ControlRun {
  explicit ControlRun(const std::optional<std::string>& text) {
    fake.files.AddDirectory("/work");
    fake.files.AddDirectory("/msgs");
    if (text) fake.files.AddFile(kControlPath, *text);
    Platform platform = fake.platform();
    Frame frame(platform, ProgramKind::kRemoteAccess);
    frame.status_row = 8;
    try {
      ReadControlFile(frame, &settings);
    } catch (const ProgramHalt& halt) {
      exit_code = halt.code;
    }
    status_row = frame.status_row;
    for (int row = 8; row <= kScreenRows; ++row) {
      std::string line = fake.screen.RowText(row - 1);
      if (!line.empty()) lines.push_back(line);
    }
  }

  FakePlatform fake;
  ControlSettings settings;
  std::optional<int> exit_code;  ///< set when the reading halted
  int status_row = 0;
  std::vector<std::string> lines;  ///< non-empty rows from 8 on
};

const std::string kReading = "Reading /opt/vx/VX2RA.CTL";

TEST(FlagWordTest, MarksRequiredAndForbiddenFlags) {
  struct Case {
    const char* word;
    std::uint8_t flags, not_flags;
  } cases[] = {
      {"X-O-----", 0x01, 0x04}, {"XXXXXXXX", 0xFF, 0x00}, {"xoxoxoxo", 0x55, 0xAA},
      {"OOOOOOOOX", 0x00, 0xFF},  // past position 8 nothing counts
      {"X", 0x01, 0x00},          {"", 0x00, 0x00}, {"-X-O", 0x02, 0x08}, {"ABCDEFGH", 0, 0},
  };
  for (const Case& c : cases) {
    FlagBytes bytes = FlagWord(c.word);
    EXPECT_EQ(bytes.flags, c.flags) << c.word;
    EXPECT_EQ(bytes.not_flags, c.not_flags) << c.word;
  }
}

TEST(ControlLineWordsTest, CutsLinesIntoUpperCaseWords) {
  using Words = std::vector<std::string>;
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"group a 10", {"GROUP", "A", "10"}},
      {"a\tb\x06" "c\x07" "d\x08" "e", {"A", "B", "C", "D", "E"}},
      {"a   b {c d} e", {"A", "B"}},
      {"a {", {"A"}},
      {"{ only a comment", {}},
      {"\t\t", {}},
      {"a\x0B" "b", {"A\x0B" "B"}},  // other control characters stay in the word
      {std::string(90, 'x') + " y", {std::string(80, 'X'), "Y"}},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ControlLineWords(c.line), c.words) << c.line;
}

TEST(ReadControlFileTest, EmptyFileIsValid) {
  ControlRun run("");
  EXPECT_FALSE(run.exit_code);
  EXPECT_EQ(run.lines, std::vector<std::string>{kReading});
  EXPECT_EQ(run.status_row, 9);
  EXPECT_EQ(run.settings.groups[0].marker, 0);
  EXPECT_TRUE(run.settings.groups[0].Defined());
  for (int g = 1; g < ControlSettings::kGroupEntries; ++g) {
    EXPECT_EQ(run.settings.groups[g].marker, 999);
    EXPECT_FALSE(run.settings.groups[g].Defined());
  }
  EXPECT_TRUE(run.settings.strip_prefixes.empty());
  EXPECT_TRUE(run.settings.overrides.empty());
  EXPECT_EQ(run.settings.message_path, "");
  EXPECT_EQ(run.settings.system_path, "");
  EXPECT_FALSE(run.settings.sort_by_group);
}

TEST(ReadControlFileTest, ReadsEveryKeyword) {
  ControlRun run(
      "; a comment\r\n"
      "   ; another one\r\n"
      "\r\n"
      "SortByGroup whatever\r\n"
      "group a 100 20 30 5 6 7 8 yes 250 12 { RA group 5\r\n"
      "GROUP - 1 2 3 4 5 6 7 NO 300 0\r\n"
      "GROUP B 1 2 3 $10 -1 70000 x YES 0 0\r\n"
      "SYSOPFLAGS X------- -O------ XO xxxxxxxx\r\n"
      "FLAGS A X------- O------- -------- -------- -X------ -O------ XXXXXXXX OOOOOOOO\r\n"
      "FLAGS C X\r\n"
      "STRIPFIRST fido\r\n"
      "STRIPFIRST " + std::string(45, 'p') + "\r\n"
      "EXCLUDEGROUPS XY\r\n"
      "EXCLUDEGROUPS QR\r\n"
      "ALTAKA 2:280/1 3\r\n"
      "MESSAGEPATH /msgs/.\r\n"
      "SYSTEMPATH /work\r\n"
      "AREATAG fido.net 3 4 5 6 YES HANDLER x-x-x-xx 100\r\n"
      "AREATAG OTHER 1 2 3 4 no PICK ----- 10 20 extra\r\n"
      "{ nothing but a comment\r\n"
      "GROUP - 9 9 9 9 9 9 9 NO 0 0\r\n");
  ASSERT_FALSE(run.exit_code) << run.lines.back();
  const ControlSettings& s = run.settings;
  // Only the short FLAGS line leaves a message.
  EXPECT_EQ(run.lines, (std::vector<std::string>{kReading, "Not enough parameters used."}));
  EXPECT_EQ(s.line_number, 21);
  EXPECT_TRUE(s.sort_by_group);

  const GroupSetting& a = s.groups[1];
  EXPECT_EQ(a.marker, 1);
  EXPECT_EQ(a.sysop_security, 100);
  EXPECT_EQ(a.read_security, 20);
  EXPECT_EQ(a.write_security, 30);
  EXPECT_EQ(a.group_number, 5);
  EXPECT_EQ(a.alternate_groups, (std::array<std::uint16_t, 3>{6, 7, 8}));
  EXPECT_EQ(a.yes_switch, 1);
  EXPECT_EQ(a.jam_start_board, 250);
  EXPECT_EQ(a.linked_board, 12);
  EXPECT_EQ(a.flags_given, 1);
  EXPECT_EQ(a.read_flags, (std::array<std::uint8_t, 4>{0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(a.read_not_flags, (std::array<std::uint8_t, 4>{0x00, 0x01, 0x00, 0x00}));
  EXPECT_EQ(a.write_flags, (std::array<std::uint8_t, 4>{0x02, 0x00, 0xFF, 0x00}));
  EXPECT_EQ(a.write_not_flags, (std::array<std::uint8_t, 4>{0x00, 0x02, 0x00, 0xFF}));

  // Numbers: '$' hex, low 16 bits, non-numbers 0; a later GROUP line wins.
  const GroupSetting& b = s.groups[2];
  EXPECT_EQ(b.group_number, 16);
  EXPECT_EQ(b.alternate_groups, (std::array<std::uint16_t, 3>{0xFFFF, 70000 & 0xFFFF, 0}));
  EXPECT_EQ(s.groups[0].marker, 0);
  EXPECT_EQ(s.groups[0].sysop_security, 9);
  EXPECT_EQ(s.groups[0].jam_start_board, 0);

  // FLAGS without a GROUP line sets the flags but no marker.
  const GroupSetting& c = s.groups[3];
  EXPECT_EQ(c.flags_given, 1);
  EXPECT_EQ(c.read_flags[0], 0x01);
  EXPECT_FALSE(c.Defined());

  EXPECT_EQ(s.sysop_flags, (std::array<std::uint8_t, 4>{0x01, 0x00, 0x01, 0xFF}));
  EXPECT_EQ(s.sysop_not_flags, (std::array<std::uint8_t, 4>{0x00, 0x02, 0x02, 0x00}));
  EXPECT_EQ(s.strip_prefixes, (std::vector<std::string>{"FIDO", std::string(40, 'P')}));
  EXPECT_EQ(s.excluded_groups, "QR");
  EXPECT_EQ(s.message_path, "\\MSGS\\");
  EXPECT_EQ(s.system_path, "\\WORK\\");

  ASSERT_EQ(s.overrides.size(), 2u);
  const AreaOverride& o1 = s.overrides[0];
  EXPECT_EQ(o1.tag_crc, UpperCrc32("fido.net"));
  EXPECT_EQ(o1.group_number, 3);
  EXPECT_EQ(o1.alternate_groups, (std::array<std::uint16_t, 3>{4, 5, 6}));
  EXPECT_EQ(o1.yes_switch, 1);
  EXPECT_EQ(o1.handling, "HANDLE");
  EXPECT_EQ(o1.option_mask, "X-X-X-XX");
  EXPECT_EQ(o1.read_security, 100);
  EXPECT_EQ(o1.write_security, 0);  // the 11th word is missing
  const AreaOverride& o2 = s.overrides[1];
  EXPECT_EQ(o2.tag_crc, UpperCrc32("OTHER"));
  EXPECT_EQ(o2.yes_switch, 0);
  EXPECT_EQ(o2.handling, "PICK");
  EXPECT_EQ(o2.read_security, 10);
  EXPECT_EQ(o2.write_security, 20);
}

TEST(ReadControlFileTest, KeepsEveryPrefixAndOverrideBeyondTwenty) {
  std::string text;
  for (int i = 1; i <= 25; ++i) {
    text += "STRIPFIRST P" + std::to_string(i) + "\n";
    text += "AREATAG T" + std::to_string(i) + " 1 0 0 0 NO - ----- 5\n";
  }
  ControlRun run(text);
  ASSERT_FALSE(run.exit_code);
  ASSERT_EQ(run.settings.strip_prefixes.size(), 25u);
  EXPECT_EQ(run.settings.strip_prefixes[24], "P25");
  ASSERT_EQ(run.settings.overrides.size(), 25u);
  EXPECT_EQ(run.settings.overrides[24].tag_crc, UpperCrc32("T25"));
}

TEST(ReadControlFileTest, GroupWordsWithoutATableEntryChangeNothing) {
  ControlRun run("GROUP 1 5 5 5 5 5 5 5 YES 300 3\nFLAGS * X X X X X X X X\nFLAGS\n");
  ASSERT_FALSE(run.exit_code);
  EXPECT_EQ(run.settings.groups[0].sysop_security, 0);
  for (int g = 1; g <= 26; ++g) {
    EXPECT_FALSE(run.settings.groups[g].Defined());
    EXPECT_EQ(run.settings.groups[g].flags_given, 0);
  }
}

TEST(ReadControlFileTest, RefusesBadLinesWithTheirMessageAndNumber) {
  const std::string twelve = " A 1 2 3 4 5 6 7 NO 0 0";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> messages;  ///< between "Reading" and the line error
    int line;
  } cases[] = {
      {"group with 4 words", "; c\n\nGROUP A 1 2\n", {"Not enough parameters used."}, 3},
      {"group with 13 words", "GROUP" + twelve + " 9\n", {"Not enough parameters used."}, 1},
      {"group with 16 words", "GROUP" + twelve + " 1 2 3 4\n", {"Not enough parameters used."}, 1},
      {"sysopflags with 4 words", "SYSOPFLAGS X X X\n", {"Not enough parameters used."}, 1},
      {"sysopflags with 6 words", "SYSOPFLAGS X X X X X\n", {"Not enough parameters used."}, 1},
      {"stripfirst alone", "SORTBYGROUP\r\nSTRIPFIRST\r\n", {"Not enough parameters used."}, 2},
      {"excludegroups alone", "EXCLUDEGROUPS { none\n",
       {"Not enough parameters used with Excludegroups."}, 1},
      {"altaka with one parameter", "ALTAKA 2:280/1\n", {"Not enough parameters used with AltAka."}, 1},
      {"messagepath alone", "MESSAGEPATH\n", {}, 1},
      {"systempath alone", "SYSTEMPATH\n", {}, 1},
      {"missing message directory", "MESSAGEPATH C:/RA/MSGBASE.\n",
       {"Directorie C:\\RA\\MSGBASE\\ does not exist."}, 1},
      {"missing system directory", "\n\nSYSTEMPATH /nowhere\n",
       {"Directorie \\NOWHERE\\ does not exist."}, 3},
      {"areatag with 9 words", "AREATAG X 1 2 3 4 NO PICK -----\n", {}, 1},
      {"unknown keyword", "GROUP" + twelve + "\nGROUPS A\n", {}, 2},
      {"tab before the semicolon", "\t; comment\n", {}, 1},
      {"messages pile up", "FLAGS A\nFLAGS B\nALTAKA 1\n",
       {"Not enough parameters used.", "Not enough parameters used.",
        "Not enough parameters used with AltAka."},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRun run(c.text);
    EXPECT_EQ(run.exit_code, 255);
    std::vector<std::string> expected{kReading};
    expected.insert(expected.end(), c.messages.begin(), c.messages.end());
    expected.push_back("Error reading control file line: " + std::to_string(c.line));
    EXPECT_EQ(run.lines, expected);
    // The line error does not advance the row; the cursor goes below it.
    EXPECT_EQ(run.status_row, 9 + static_cast<int>(c.messages.size()));
    EXPECT_EQ(run.fake.screen.CursorRow() + 1, run.status_row + 1);
    EXPECT_EQ(run.fake.screen.CursorColumn(), 0);
    EXPECT_TRUE(run.fake.screen.CursorVisible());
  }
}

TEST(ReadControlFileTest, MissingFileHalts) {
  ControlRun run(std::nullopt);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.lines, std::vector<std::string>{"Control file /opt/vx/VX2RA.CTLdoes not exist"});
  EXPECT_EQ(run.status_row, 9);
  EXPECT_EQ(run.fake.screen.CursorRow() + 1, 9);
  EXPECT_TRUE(run.fake.screen.CursorVisible());
}

TEST(ReadControlFileTest, ErrorLineRowComesFromEveryLineEnd) {
  ControlRun run("SORTBYGROUP\rSORTBYGROUP\r\nSORTBYGROUP\n\n  \nBAD\n");
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.lines.back(), "Error reading control file line: 6");
}

}  // namespace
}  // namespace vx
