/*
 * Runs the whole program on a fake machine and compares the MESSAGES.RA it writes, the screen rows
 * and the exit code with expected ones. RaDriverTest keeps the inputs as members: a test changes
 * them, Run writes them out as files and starts the program, and the checks read the fake disk and
 * screen afterwards. JamTest adds a fixed set of Hudson and JAM areas. The last tests make single
 * steps fail and check that the old file survives.
 */
#include "remoteaccess/ra_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "config/area_file_image.h"
#include "testing/area_file_writer.h"
#include "testing/config_ra_writer.h"
#include "testing/expected_area.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"
#include "testing/record_by_record.h"
#include "testing/setup_vx_writer.h"

namespace vx {
namespace {

using testing::AreaFile;
using testing::AreaSpec;
using testing::ConfigRa;
using testing::ExpectedArea;
using testing::ExpectedMessagesFile;
using testing::FakePlatform;
using testing::SetupVx;
using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// Storage kind 1 puts the area at its board number. Boards count from 1 and records from 0, so
// board 5 is expected in record 4.
AreaSpec Hudson(const std::string& tag, std::uint16_t board, char group = 'A') {
  AreaSpec area;
  area.tag = tag;
  area.board = board;
  area.group = group;
  area.storage_kind = 1;
  return area;
}

// Storage kind 3 with no board: the record is chosen by the group's start board or by the next
// free position.
AreaSpec Jam(const std::string& tag, char group, const std::string& path) {
  AreaSpec area;
  area.tag = tag;
  area.group = group;
  area.storage_kind = 3;
  area.path = path;
  return area;
}

// The record most areas of these tests get: echomail (type 2), attributes
// 0x03, the second address.
ExpectedArea PlainArea(const std::string& name) {
  ExpectedArea area;
  area.name = name;
  area.type = 2;
  area.attributes = 0x03;
  area.address = 2;
  return area;
}

/// One installation: VX2RA in /opt/vx, the processor's files in /vx (VX),
/// the BBS in /ra (RA) with an old MESSAGES.RA, the current directory /work.
class RaDriverTest : public ::testing::Test {
 protected:
  RaDriverTest() {
    Reset();
    // The processor and the BBS list the shared addresses in different orders. Address 0 here is
    // at position 2 of CONFIG.RA, address 1 is at position 1, and address 2, which is 3:3/3.3, is
    // missing there.
    setup.akas = {{2, 280, 1, 0}, {2, 280, 1, 5}, {3, 3, 3, 3}};
    // Origin numbers count from 1, so an area reaches this line with origin_number 3.
    setup.origin_lines[2] = "Origin three";
    config_ra.addresses = {{9, 9, 9, 9}, {2, 280, 1, 5}, {2, 280, 1, 0}};
  }

  /// A fresh machine with the installation's environment.
  void Reset() {
    // Replaces the disk, screen and environment together. Arguments or files set on the fake
    // before a Reset are lost, so tests set them afterwards.
    fake = FakePlatform();
    fake.environment.program_path = "/opt/vx/VX2RA";
    fake.environment.variables = {{"VX", "/vx"}, {"RA", "/ra"}};
    fake.files.SetCurrentDirectory("/work");
  }

  /// Writes the files; tests may then take some away.
  void Install() {
    fake.files.AddFile("/vx/SETUP.VX", setup.Bytes());
    areas.AddTo(fake.files, "/vx");
    fake.files.AddFile("/ra/CONFIG.RA", config_ra.Bytes());
    // Put back on each Install, so repeated runs in a loop start from the old contents again.
    fake.files.AddFile("/ra/MESSAGES.RA", old_messages);
    // An optional without a value leaves its file out, which is how a missing VX2RA.DES is
    // arranged.
    if (control) fake.files.AddFile("/opt/vx/VX2RA.CTL", *control);
    if (descriptions) fake.files.AddFile("/opt/vx/VX2RA.DES", *descriptions);
  }

  int Run() {
    Install();
    return fake.Run(RunRemoteAccess);
  }

  /// Runs over `faults` instead of the plain memory files.
  int RunWith(FileSystem& faults) {
    Install();
    // Only the file system is exchanged; the other parts are the fake's own, so the screen checks
    // work as after Run. Install has written straight to fake.files, so its writes are not seen by
    // `faults`.
    Platform p{faults, fake.screen, fake.machine, fake.environment, fake.clock, fake.memory, fake.breaks};
    return RunRemoteAccess(p);
  }

  /// The screen rows from the first status row (8) on.
  Lines StatusLines() const {
    // Row 8 is index 7. A screen with fewer rows gives an empty list, so the comparison fails
    // without reading past the end.
    Lines all = fake.ScreenLines();
    return all.size() > 7 ? Lines(all.begin() + 7, all.end()) : Lines();
  }

  Bytes Messages() const { return fake.files.FileBytes("/ra/MESSAGES.RA"); }

  void ExpectOldMessagesKept() const {
    EXPECT_EQ(Messages(), old_messages);
    Lines left = fake.files.FilesIn("/ra");
    // CONFIG.RA may have been removed by the test, so it is taken out of the listing before the
    // comparison.
    std::erase(left, "CONFIG.RA");
    EXPECT_EQ(left, Lines{"MESSAGES.RA"});  // no temporary file stays behind
  }

  FakePlatform fake;
  SetupVx setup;
  AreaFile areas;
  ConfigRa config_ra;
  std::optional<std::string> control = "";
  std::optional<std::string> descriptions;
  Bytes old_messages = {'o', 'l', 'd'};
};

// The control file's path is shown as the program path has it, while the directories from the RA
// and VX variables appear in upper case.
const std::string kReadingControl = "Reading /opt/vx/VX2RA.CTL";
const std::string kReadingConfig = "Reading /RA/CONFIG.RA (v2.02)";
const std::string kReadingSetup = "Reading /VX/SETUP.VX  (v1.10)";
const std::string kWritten = "/RA/MESSAGES.RA written.";

TEST_F(RaDriverTest, HudsonAreaTakesItsGroupSettings) {
  // The GROUP numbers are the sysop, read and write levels, the group with its three alternates,
  // the YES or NO, the JAM start board and the linked board. So 100 20 30 5 6 7 8 YES 0 12 ends up
  // in the fields checked below.
  control =
      "GROUP A 100 20 30 5 6 7 8 YES 0 12\n"
      "SYSOPFLAGS X------- -------- -------- O-------\n"
      "FLAGS A X------- -------- -------- -------- -X------ -------- -------- ---O----\n";
  AreaSpec area = Hudson("LOCAL.CHAT", 5);
  area.aka = 1;
  area.origin_number = 3;
  area.count_limit = 500;
  area.age_limit = 30;
  area.received_age_limit = 40;
  areas.areas = {area};
  ASSERT_EQ(Run(), 0);

  ExpectedArea expected;
  expected.name = "LOCAL.CHAT";
  expected.type = 4;  // the group's linked board
  expected.linked = 12;
  expected.attributes = 0x03;
  expected.days = 30;
  expected.received_days = 40;
  expected.count = 500;
  expected.read = 20;
  expected.write = 30;
  expected.sysop = 100;
  // The first character of a flag set is bit 0x01, so "-X------" is 0x02 and "---O----" is 0x08.
  // 'X' goes to the flags and 'O' to the "not" flags. On a FLAGS line the first four sets are for
  // reading, the last four for writing.
  expected.read_flags = {0x01, 0, 0, 0};
  expected.write_flags = {0x02, 0, 0, 0};
  expected.write_not = {0, 0, 0, 0x08};
  expected.sysop_flags = {0x01, 0, 0, 0};
  expected.sysop_not = {0, 0, 0, 0x01};
  expected.origin = "Origin three";
  // The area uses the second of the processor's addresses, which stands at position 1 in
  // CONFIG.RA.
  expected.address = 1;
  expected.group = 5;
  expected.alternate = {6, 7, 8};
  expected.attributes2 = 1;
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, {{4, expected}}));
  EXPECT_EQ(fake.files.FilesIn("/ra"), (Lines{"CONFIG.RA", "MESSAGES.RA"}));
  EXPECT_EQ(StatusLines(), (Lines{kReadingControl, kReadingConfig, kReadingSetup,
                                  "Writing area: LOCAL.CHAT", "", kWritten}));
  // Six rows from row 8 end at 13, so the cursor waits on row 14.
  EXPECT_EQ(fake.screen.CursorRow() + 1, 14);
  EXPECT_TRUE(fake.screen.CursorVisible());
}

TEST_F(RaDriverTest, AreaKindsGiveTypeKindsAndAttributes) {
  // The first two columns go into the area, the last three are what the record must hold. Kind 9
  // comes out like kind 4. Option bit 0x1000 changes the message kinds of kind 2 from 0 to 3 and
  // leaves its type and attributes alone.
  struct Kind {
    std::uint8_t kind;
    std::uint16_t options;
    std::uint8_t type, kinds, attributes;
  } kinds[] = {
      {0, 0, 2, 2, 0x03}, {1, 0, 1, 1, 0x44}, {2, 0, 0, 0, 0x4D}, {3, 0, 0, 4, 0x00},
      {4, 0, 0, 2, 0x00}, {5, 0, 0, 1, 0x00}, {9, 0, 0, 2, 0x00},
      {2, 0x1000, 0, 3, 0x4D},  // private only
      {0, 0x0004, 2, 2, 0x03},  // no other option bit counts
  };
  std::map<std::size_t, ExpectedArea> expected;
  std::uint16_t board = 1;
  for (const Kind& k : kinds) {
    AreaSpec area = Hudson("KIND" + std::to_string(board), board, 'B');
    area.area_kind = k.kind;
    area.options = k.options;
    // Each area has its own origin text, so records swapped between boards would show.
    area.origin = "Own origin " + std::to_string(board);
    areas.areas.push_back(area);
    ExpectedArea ra;
    ra.name = area.tag;
    ra.type = k.type;
    ra.kinds = k.kinds;
    ra.attributes = k.attributes;
    ra.origin = area.origin;
    ra.address = 2;
    // Keys are record positions, one below the board number.
    expected[board - 1u] = ra;
    ++board;
  }
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, expected));
}

TEST_F(RaDriverTest, DescriptionModeStripsPrefixesInTurn) {
  // Prefixes are tried in the order of these lines, each on what the one before left. "A B C"
  // loses "A" and then "B", and "FIDO  A  x " loses "FIDO" and "A" and the blanks around them,
  // which leaves "x".
  control = "STRIPFIRST FIDO\nSTRIPFIRST A\nSTRIPFIRST B\n";
  fake.environment.arguments = {"description"};
  struct Name {
    std::string tag, description, name;
  } names[] = {
      {"T1", "FIDO Net chat", "Net chat"},
      {"T2", "Fido Net chat", "Fido Net chat"},  // case-sensitive
      {"T3", "A B C", "C"},
      {"FIDOTAG", "", "FIDOTAG"},  // the tag takes no prefix
      {"T5", std::string(50, 'd'), std::string(40, 'd')},
      {"T6", "FIDO  A  x ", "x"},
  };
  std::map<std::size_t, ExpectedArea> expected;
  std::uint16_t board = 1;
  for (const Name& n : names) {
    AreaSpec area = Hudson(n.tag, board, 'Q');
    area.description = n.description;
    areas.areas.push_back(area);
    ExpectedArea ra;
    ra.name = n.name;
    ra.type = 2;
    ra.attributes = 0x03;
    ra.address = 2;
    // The key is computed from the board before it moves on to the next area.
    expected[board++ - 1u] = ra;
  }
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, expected));
}

TEST_F(RaDriverTest, ExternalModeTakesTheFirstMatchingEntry) {
  const std::string long_tag(45, 'L');
  // A tag longer than a name is found by its whole CRC, as the index has it.
  descriptions = "t1 First one\r\nT1 Second one\r\nT3 Ext three\r\n" + long_tag + " Long one\r\n";
  struct Case {
    Lines arguments;
    // With E alone, T2 keeps its tag although it has a description. With both commands the
    // description fills that gap, while areas found in the external file still take their text
    // from there.
    std::array<std::string, 4> names;
  } cases[] = {
      {{"E"}, {"First one", "T2", "Ext three", "Long one"}},
      {{"d", "External"}, {"First one", "Desc two", "Ext three", "Long one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.size());
    fake.environment.arguments = c.arguments;
    areas.areas = {Hudson("T1", 1), Hudson("T2", 2), Hudson("T3", 3), Hudson(long_tag, 4)};
    areas.areas[1].description = "Desc two";
    std::map<std::size_t, ExpectedArea> expected;
    for (std::size_t i = 0; i < 4; ++i) {
      ExpectedArea ra;
      ra.name = c.names[i];
      ra.type = 2;
      ra.attributes = 0x03;
      ra.address = 2;
      expected[i] = ra;
    }
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, expected));
  }
}

class JamTest : public RaDriverTest {
 protected:
  JamTest() {
    // Group J has start board 250, K has none, and L has no entry of its own and falls back to
    // '-'. HUD and HUD2 share board 1 so that one must replace the other.
    control =
        "GROUP J 0 0 0 1 0 0 0 NO 250 0\n"
        "GROUP K 0 0 0 2 0 0 0 NO 0 0\n"
        "GROUP - 0 0 0 3 0 0 0 NO 300 0\n";
    areas.areas = {Hudson("HUD", 1, 'J'),          Jam("J1", 'J', "/jam/j1"),
                   Jam("K1", 'K', "/jam/k1"),      Jam("J2", 'J', "/jam/j2"),
                   Jam("L1", 'L', "/jam/l1"),      Jam("J3", 'J', "/jam/j3"),
                   Hudson("HUD2", 1, 'J'),         Jam("MSG", 'J', "/msg")};
    areas.areas.back().storage_kind = 2;  // a directory of *.MSG files: not converted
  }

  // An empty path stands for a Hudson area. A JAM area has the same attributes plus 0x80, so 0x03
  // becomes 0x83.
  static ExpectedArea Expected(const std::string& name, std::uint16_t group, const std::string& jam_path) {
    ExpectedArea ra;
    ra.name = name;
    ra.type = 2;
    ra.attributes = jam_path.empty() ? 0x03 : 0x83;
    ra.address = 2;
    ra.group = group;
    ra.jam_path = jam_path;
    return ra;
  }
};

// J's areas take records 249, 250 and 251 from start board 250. K1 and L1 take the free records
// from 200 on: L takes its group number 3 from the '-' entry, but not that entry's start board
// 300. The 251 blank records grow by one when J3 is written at position 251.
TEST_F(JamTest, JamAreasGoToStartBoardsAndTheNextFreeRecord) {
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 252,
                                     {{0, Expected("HUD2", 1, "")},  // the later area wins
                                      {249, Expected("J1", 1, "/jam/j1")},
                                      {200, Expected("K1", 2, "/jam/k1")},
                                      {250, Expected("J2", 1, "/jam/j2")},
                                      {201, Expected("L1", 3, "/jam/l1")},
                                      {251, Expected("J3", 1, "/jam/j3")}}));
}

TEST_F(JamTest, Version1WritesOnlyHudsonAreasIn128ByteRecords) {
  config_ra.major = 1;
  config_ra.minor = 11;
  ASSERT_EQ(Run(), 0);
  // JAM areas and start boards play no part in the 1.x layout, so the file stays at 200 records.
  EXPECT_EQ(Messages(), ExpectedMessagesFile(true, 200, {{0, Expected("HUD2", 1, "")}}));
  EXPECT_EQ(StatusLines()[1], "Reading /RA/CONFIG.RA (v1.11)");
}

TEST_F(JamTest, AreaFileReadRecordByRecordGivesTheSameRun) {
  // External entries, descriptions and plain tags are all in use, so that each way of naming an
  // area is covered by the comparison.
  descriptions = "J1 Jam one\r\nhud Hudson\r\nj1 Later one\r\n";
  areas.areas[0].description = "Hudson by description";
  areas.areas[3].description = "Jam two by description";
  // Taken before cut_at is set, so half of it lies in the middle of the complete file.
  const std::size_t full = areas.Bytes().size();
  // The first pass leaves the file whole; the second ends it at half its length, where both ways
  // of reading must still give the same result.
  for (std::optional<std::size_t> cut : {std::optional<std::size_t>(), std::optional(full / 2)}) {
    for (bool version1 : {false, true}) {
      SCOPED_TRACE(std::to_string(cut.value_or(0)) + (version1 ? " 1.x" : " 2.x"));
      areas.cut_at = cut;
      const testing::AreaFileReads reads = testing::ExpectTheSameRunReadingRecordByRecord(
          [this, version1](const testing::WatchOver& over) {
            // The helper supplies the file system to run over, so each call has to begin on a new
            // machine. The arguments follow the Reset because it clears them.
            Reset();
            fake.environment.arguments = {"D", "E"};
            config_ra.major = version1 ? 1 : 2;
            config_ra.minor = version1 ? 11 : 2;
            testing::ConverterRun outcome;
            outcome.code = RunWith(over(fake.files));
            EXPECT_EQ(outcome.code, 0);
            outcome.files = {Messages()};
            outcome.screen = fake.ScreenLines();
            return outcome;
          },
          areas.areas.size());
      EXPECT_EQ(reads.whole_seeks, 1);
    }
  }
}

// The version compares as one word with the major number in the high byte: 2.15 is 0x020F and
// falls below the limit, 2.16 is 0x0210 and meets it.
TEST_F(JamTest, FromVersionWord0210EveryWrittenRecordTakesItsNumber) {
  const struct {
    std::uint8_t major, minor;
    bool numbered;
  } versions[] = {{2, 2, false}, {2, 15, false}, {2, 16, true}, {2, 50, true}, {3, 0, true}};
  for (const auto& v : versions) {
    SCOPED_TRACE(std::to_string(v.major) + "." + std::to_string(v.minor));
    Reset();
    config_ra.major = v.major;
    config_ra.minor = v.minor;
    ASSERT_EQ(Run(), 0);
    std::map<std::size_t, ExpectedArea> expected = {
        {0, Expected("HUD2", 1, "")},         {249, Expected("J1", 1, "/jam/j1")},
        {200, Expected("K1", 2, "/jam/k1")},  {250, Expected("J2", 1, "/jam/j2")},
        {201, Expected("L1", 3, "/jam/l1")},  {251, Expected("J3", 1, "/jam/j3")}};
    // Numbers are positions counted from 1, so the record at 249 gets 250.
    if (v.numbered)
      for (auto& [position, area] : expected) area.number = static_cast<std::uint16_t>(position + 1);
    // Blank records keep number 0.
    EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 252, expected));
  }
}

TEST_F(JamTest, NoJamAreaOverwritesAnother) {
  // J's start boards run into the records handed out from 201 on; M's lie
  // beyond the file's blank records.
  control =
      "GROUP J 0 0 0 1 0 0 0 NO 201 0\n"
      "GROUP M 0 0 0 4 0 0 0 NO 260 0\n";
  areas.areas = {Jam("K1", 'K', "/k1"), Jam("J1", 'J', "/j1"), Jam("K2", 'K', "/k2"),
                 Jam("J2", 'J', "/j2"), Jam("K3", 'K', "/k3"), Jam("M1", 'M', "/m1"),
                 Jam("K4", 'K', "/k4"), Hudson("H7", 7, 'K'), Hudson("H7B", 7, 'K'),
                 Jam("M2", 'M', "/m2")};
  ASSERT_EQ(Run(), 0);
  // A group's wanted record moves on by one per area, wherever the area before it really went. K2
  // wanted 201 and was pushed to 202; K3 then wants 202, finds 202 and 203 taken and goes to 204.
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 261,
                                             {{200, Expected("K1", 0, "/k1")},
                                              {201, Expected("J1", 1, "/j1")},  // wanted 200
                                              {202, Expected("K2", 0, "/k2")},  // wanted 201
                                              {203, Expected("J2", 1, "/j2")},  // wanted 201
                                              {204, Expected("K3", 0, "/k3")},  // wanted 202
                                              {259, Expected("M1", 4, "/m1")},
                                              {205, Expected("K4", 0, "/k4")},  // wanted 203
                                              {6, Expected("H7B", 0, "")},  // boards: the later wins
                                              {260, Expected("M2", 4, "/m2")}}));
}

TEST_F(RaDriverTest, TextFieldsEndAtTheirFirstNul) {
  fake.environment.arguments = {"D", "E"};
  // The explicit length of 13 keeps the text behind the NUL; without it the string would end at
  // "Ext".
  descriptions = std::string("T4 Ext\0junk\r\n", 13);  // as the mailers' titles end
  // The NUL is added as a string of one character, because appending the literal "\0" would add
  // nothing.
  auto with_junk = [](const std::string& text, const std::string& junk) {
    return text + std::string(1, '\0') + junk;
  };
  AreaSpec tag_only = Hudson("T1", 1);
  // The tag is given as raw field bytes, with "XYZ" behind the NUL and zeros to the end, so that a
  // reader going past the NUL would get a wrong name.
  std::array<std::uint8_t, 51> raw{};
  const std::string raw_text = with_junk("T1", "XYZ");
  std::copy(raw_text.begin(), raw_text.end(), raw.begin());
  tag_only.raw_tag = raw;
  tag_only.description = with_junk("", "hidden");  // empty: the tag is the name
  AreaSpec described = Hudson("T2", 2);
  described.description = with_junk("Desc", "junk");
  described.origin = with_junk("Own", "old");
  AreaSpec jam = Jam("T3", 'A', with_junk("C:\\JAM\\NET", "OLD"));
  areas.areas = {tag_only, described, jam, Hudson("T4", 4)};
  ASSERT_EQ(Run(), 0);
  ExpectedArea first = PlainArea("T1");
  ExpectedArea second = first;
  second.name = "Desc";
  second.origin = "Own";
  ExpectedArea third = first;
  third.name = "T3";
  third.attributes = 0x83;
  third.jam_path = "C:\\JAM\\NET";
  ExpectedArea fourth = first;
  fourth.name = "Ext";
  // T4 takes its name from the external file and T3, the one JAM area, goes to record 200 and
  // makes the file 201 records long.
  EXPECT_EQ(Messages(),
            ExpectedMessagesFile(false, 201, {{0, first}, {1, second}, {3, fourth}, {200, third}}));
}

TEST_F(RaDriverTest, Version1CapsSecurityLevels) {
  config_ra.major = 1;
  // A set may be shorter than eight characters: a single 'X' or 'O' is bit 0x01. The levels are
  // sysop, read and write in this order.
  control = "GROUP A 65000 65535 64000 0 0 0 0 NO 0 0\nSYSOPFLAGS X X X X\nFLAGS A O O O O X X X X\n";
  areas.areas = {Hudson("CAPPED", 7)};
  ASSERT_EQ(Run(), 0);
  ExpectedArea ra = PlainArea("CAPPED");
  // Levels are given here as the control file has them. In the 1.x file 65000 and 65535 both have
  // to appear as 64000, while the write level is exactly at the cap.
  ra.sysop = 65000;
  ra.read = 65535;
  ra.write = 64000;
  ra.sysop_flags = {1, 1, 1, 1};
  ra.write_flags = {1, 1, 1, 1};
  ra.read_not = {1, 1, 1, 1};  // dropped by the 1.x layout
  EXPECT_EQ(Messages(), ExpectedMessagesFile(true, 200, {{6, ra}}));
}

TEST_F(RaDriverTest, Layout100TakesTheStorageKindFromTheBoard) {
  setup.major = 1;
  setup.minor = 0;
  areas.record_length = 242;
  // With this layout the storage kind set by the helpers does not count. Boards 201 and 0 give no
  // record, and the JAM area is written as an ordinary board area in record 8, without the 0x80
  // attribute.
  areas.areas = {Hudson("B3", 3), Hudson("B201", 201), Hudson("B0", 0), Jam("J", 'A', "/j")};
  areas.areas[3].board = 9;  // a JAM area of the 1.00 layout counts as board 9
  ASSERT_EQ(Run(), 0);
  ExpectedArea b3 = PlainArea("B3");
  ExpectedArea j = b3;
  j.name = "J";
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, {{2, b3}, {8, j}}));
  EXPECT_EQ(StatusLines()[2], "Reading /VX/SETUP.VX  (v1.00)");
}

TEST_F(RaDriverTest, SkippedAreasLeaveTheirBoardBlank) {
  // Each letter in the list is a group to leave out, so X is skipped. The other two skipped areas
  // fail for their own reasons, a missing address and board 0.
  control = "EXCLUDEGROUPS XZ\n";
  AreaSpec missing = Hudson("MISSING", 2);
  missing.aka = 2;  // 3:3/3.3 is not in CONFIG.RA
  areas.areas = {Hudson("EXCLUDED", 1, 'X'), missing, Hudson("BOARD0", 0), Hudson("KEPT", 4)};
  ASSERT_EQ(Run(), 0);
  ExpectedArea kept = PlainArea("KEPT");
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, {{3, kept}}));
  // The closing line comes right below the last "Address: " line.
  EXPECT_EQ(StatusLines(), (Lines{kReadingControl, kReadingConfig, kReadingSetup, "Writing area: KEPT",
                                  "Address: 3:3/3.3 not found in CONFIG.RA", kWritten}));
}

TEST_F(RaDriverTest, EachAddressLineReplacesTheOneBeforeWhole) {
  // This address prints much longer than 3:3/3.3, so any part of it left on the row would show
  // behind the second message.
  setup.akas.push_back({32767, 32767, 32767, 32767});
  AreaSpec longer = Hudson("LONGER", 1);
  longer.aka = 3;
  AreaSpec shorter = Hudson("SHORTER", 2);
  shorter.aka = 2;
  areas.areas = {longer, shorter};
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(StatusLines(), (Lines{kReadingControl, kReadingConfig, kReadingSetup,
                                  "Writing area: SHORTER",
                                  "Address: 3:3/3.3 not found in CONFIG.RA", kWritten}));
}

TEST_F(RaDriverTest, ALongWriteFailureKeepsItsEndAboveTheStep) {
  // Makes the message 112 characters long, which takes one full row of 80 and 32 characters on the
  // next.
  const std::string dir = "/ra/" + std::string(60, 'M');
  control = "SYSTEMPATH /ra\nMESSAGEPATH " + dir + "\n";
  // Install is called by itself because the long directory and its read-only file have to be added
  // before the run, and the run then goes through fake.Run, which does not install again.
  Install();
  fake.files.AddFile(dir + "/MESSAGES.RA", old_messages);
  fake.files.SetReadOnly(dir + "/MESSAGES.RA", true);
  EXPECT_EQ(fake.Run(RunRemoteAccess), 250);
  const Lines lines = StatusLines();
  // The rows are the control file, CONFIG.RA, two rows of message and the label; with fewer, the
  // indexing below would run past the end.
  ASSERT_EQ(lines.size(), 5u);
  const std::string message = lines[2] + lines[3];
  ASSERT_EQ(lines[2].size(), 80u);
  EXPECT_EQ(message.rfind("Couldn't open ", 0), 0u) << message;
  // The reason for the failure stands at the end of the text, so it must not be cut off or covered
  // by the label.
  EXPECT_TRUE(message.ends_with(std::string(60, 'M') + "\\MESSAGES.RA (sharing not allowed)"))
      << message;
  EXPECT_EQ(lines[4], "WriteEmptyMessagesRA");
  // Five rows from row 8 put the label on row 12, and the cursor stays on that row.
  EXPECT_EQ(fake.screen.CursorRow() + 1, 12);
}

TEST_F(RaDriverTest, OverridesApplyInFileOrder) {
  control =
      "GROUP A 1 2 3 4 5 6 7 NO 0 0\n"
      "AREATAG first 10 11 12 13 YES PICK -----XXX 100 200\n"
      "AREATAG FIRST 20 21 22 23 NO HANDLE X 300\n"
      "AREATAG second 0 0 0 0 NO - -------- 5 6\n"
      "AREATAG private 0 0 0 0 NO - -----X-- 7 8\n";
  AreaSpec second = Hudson("SECOND", 2);
  second.area_kind = 2;
  AreaSpec private_area = Hudson("PRIVATE", 3);
  private_area.options = 0x1000;
  areas.areas = {Hudson("FIRST", 1), second, private_area, Hudson("OTHER", 4)};
  ASSERT_EQ(Run(), 0);

  // The GROUP line's values form the base, so each record below states only what its override
  // changes.
  ExpectedArea group = PlainArea("");
  group.sysop = 1;
  group.read = 2;
  group.write = 3;
  group.group = 4;
  group.alternate = {5, 6, 7};
  ExpectedArea first = group;
  first.name = "FIRST";
  first.type = 3;
  first.kinds = 0;
  first.attributes = 0x60;
  // The YES of the first line stays in force; the NO of the second does not clear it.
  first.attributes2 = 1;
  first.group = 20;
  first.alternate = {21, 22, 23};
  first.read = 300;
  // The second line gives no write level, and the result is 0, neither the 200 of the first line
  // nor the group's 3.
  first.write = 0;
  ExpectedArea second_ra = group;
  second_ra.name = "SECOND";
  second_ra.type = 0;
  second_ra.kinds = 0;
  second_ra.attributes = 0;  // a mask without 'X' clears what the area kind gave
  // Zeros on an AREATAG line count as values and replace the group's 4, 5, 6 and 7.
  second_ra.group = 0;
  second_ra.alternate = {};
  second_ra.read = 5;
  second_ra.write = 6;
  ExpectedArea private_ra = group;
  private_ra.name = "PRIVATE";
  private_ra.kinds = 3;  // the option bit wins over the override's kinds
  private_ra.attributes = 0;
  private_ra.group = 0;
  private_ra.alternate = {};
  private_ra.read = 7;
  private_ra.write = 8;
  ExpectedArea other = group;
  other.name = "OTHER";
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, {{0, first}, {1, second_ra}, {2, private_ra}, {3, other}}));
}

TEST_F(RaDriverTest, GroupsWithoutAnEntryTakeTheDefaultOne) {
  control =
      "GROUP - 9 8 7 6 5 4 3 YES 0 0\n"
      "GROUP [ 1 1 1 1 1 1 1 NO 0 0\n"
      "SYSOPFLAGS XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX\n"
      "FLAGS - X------- X------- X------- X------- O------- O------- O------- O-------\n"
      "FLAGS B XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX XXXXXXXX\n";
  areas.areas = {Hudson("BRACKET", 1, '['), Hudson("LOWER", 2, 'a'), Hudson("NOGROUP", 3, 'B')};
  ASSERT_EQ(Run(), 0);
  std::map<std::size_t, ExpectedArea> expected;
  for (std::size_t i = 0; i < 3; ++i) {
    ExpectedArea ra;
    ra.name = areas.areas[i].tag;
    ra.type = 2;
    ra.attributes = 0x03;
    ra.address = 2;
    ra.sysop = 9;
    ra.read = 8;
    ra.write = 7;
    ra.group = 6;
    ra.alternate = {5, 4, 3};
    ra.attributes2 = 1;
    // Both flag kinds come from the FLAGS line of '-', one bit from each of the eight sets.
    ra.read_flags = {1, 1, 1, 1};
    ra.write_not = {1, 1, 1, 1};
    expected[i] = ra;  // no sysop flags from the default entry
  }
  EXPECT_EQ(Messages(), ExpectedMessagesFile(false, 200, expected));
}

TEST_F(RaDriverTest, UnknownCommandShowsUsage) {
  const Lines usage = {"Usage   : /opt/vx/VX2RA < commands >", "", "Commands:", "",
                       "Description   Use Vexlo Area manager descriptions instead of AREA tag",
                       "External      Use External descriptions instead of AREA tag (VX2RA.DES)"};
  // One unknown word is enough, even behind a valid "D". "EX" and "DESCRIPTIONS" show that a
  // command is taken as its letter or its full word, with nothing in between or beyond.
  for (const Lines& arguments : {Lines{"X"}, Lines{"DESCRIPTIONS"}, Lines{"D", "EX"}, Lines{""}}) {
    SCOPED_TRACE(arguments.back());
    fake.environment.arguments = arguments;
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StatusLines(), usage);
    // The usage text starts at row 8 and the status row is set seven rows further on.
    EXPECT_EQ(fake.screen.CursorRow() + 1, 15);
    ExpectOldMessagesKept();
  }
}

TEST_F(RaDriverTest, UsageCutsOnlyTheProgramNameAtItsDot) {
  // A dot in the directory and one in the file name: the first must stay and the second goes with
  // the extension.
  fake.environment.program_path = "/opt/vx.d/VX2RA.EXE";
  fake.environment.arguments = {"?"};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(StatusLines().front(), "Usage   : /opt/vx.d/VX2RA < commands >");
}

TEST_F(RaDriverTest, AcceptsEveryFormOfTheCommands) {
  for (const Lines& arguments : {Lines{}, Lines{"d"}, Lines{"Description", "external"}, Lines{"E", "D", "e"}}) {
    fake.environment.arguments = arguments;
    // Gives the description file a value so that it exists; without it the forms with E would
    // halt.
    descriptions = "";
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(StatusLines().back(), kWritten);
  }
}

TEST_F(RaDriverTest, EveryFailureKeepsTheOldMessagesFile) {
  // The expected rows are the complete status area, so they also show how far the run came before
  // it stopped.
  struct Failure {
    const char* name;
    Lines arguments;
    std::function<void()> arrange;  ///< after Install
    int exit_code;
    Lines lines;
  } failures[] = {
      // on a row of its own below the control file's line; nothing converted
      {"descriptions file missing", {"E"}, [] {}, 250,
       {kReadingControl, "Unable to read descriptions file"}},
      {"control file missing", {}, [this] { fake.files.Remove("/opt/vx/VX2RA.CTL"); }, 255,
       {"Control file /opt/vx/VX2RA.CTLdoes not exist"}},
      {"bad control line", {}, [this] { fake.files.AddFile("/opt/vx/VX2RA.CTL", "\nBAD\n"); }, 255,
       {kReadingControl, "Error reading control file line: 2"}},
      {"CONFIG.RA nowhere", {},
       [this] {
         fake.environment.variables.erase("RA");
         fake.files.Remove("/ra/CONFIG.RA");
       },
       250, {kReadingControl, "Unable to open CONFIG.RA"}},
      {"read-only MESSAGES.RA", {}, [this] { fake.files.SetReadOnly("/ra/MESSAGES.RA", true); }, 250,
       {kReadingControl, kReadingConfig, "Couldn't open \\RA\\MESSAGES.RA (sharing not allowed)",
        "WriteEmptyMessagesRA"}},
      {"not enough memory", {}, [this] { fake.memory.largest = 32138; }, 250,
       {kReadingControl, kReadingConfig, "Not enough memory available"}},
      {"SETUP.VX missing", {}, [this] { fake.environment.variables["VX"] = "/empty"; }, 250,
       {kReadingControl, kReadingConfig, "Unable to open \\EMPTY\\SETUP.VX (Not Found)."}},
      {"area index missing", {}, [this] { fake.files.Remove("/vx/AREAFILE.VXX"); }, 255,
       {kReadingControl, kReadingConfig, kReadingSetup, "Unable to open \\VX\\AREAFILE.VXX (not found)"}},
      {"AREAFILE.VX missing", {}, [this] { fake.files.Remove("/vx/AREAFILE.VX"); }, 250,
       {kReadingControl, kReadingConfig, kReadingSetup, "Unable to find AREAFILE.VX"}},
  };
  areas.areas = {Hudson("AREA", 1)};
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.name);
    Reset();
    // Set after Reset, which clears the arguments, and before Install and the arranged failure.
    fake.environment.arguments = failure.arguments;
    Install();
    failure.arrange();
    // Calls fake.Run and not Run, which would install the files again and undo what arrange did.
    EXPECT_EQ(fake.Run(RunRemoteAccess), failure.exit_code);
    EXPECT_EQ(StatusLines(), failure.lines);
    EXPECT_TRUE(fake.screen.CursorVisible());
    ExpectOldMessagesKept();
  }
}

TEST_F(RaDriverTest, WriteFailuresEndThroughCheckWrite) {
  using testing::FileOp;
  // A write is judged by its byte count first. With fewer bytes than asked the text is "Error
  // creating new", even when the code is 101; the code's own text appears only when the full count
  // was written, as with 224 bytes for AREA2.
  struct Fault {
    const char* name;
    std::function<void(testing::FaultyFileSystem&)> arrange;
    Lines last_lines;  ///< the message and the label
  } faults[] = {
      {"creation",
       [](testing::FaultyFileSystem& f) { f.FailMatching(FileOp::kCreateTemporary, "*", {152}); },
       {"Drive not ready", "WriteEmptyMessagesRA"}},
      // The blank boards go in one write, then a write per board area.
      {"short blank boards",
       [](testing::FaultyFileSystem& f) { f.FailNth(FileOp::kWrite, "*", 1, {0, false, 100}); },
       {"Error creating new \\RA\\MESSAGES.RA", "WriteEmptyMessagesRA"}},
      {"failing blank boards",
       [](testing::FaultyFileSystem& f) { f.FailNth(FileOp::kWrite, "*", 1, {160, false, 200 * 224}); },
       {"Device write failure", "WriteEmptyMessagesRA"}},
      {"area record",
       [](testing::FaultyFileSystem& f) { f.FailNth(FileOp::kWrite, "*", 2, {101, false, 0}); },
       {"Error creating new \\RA\\MESSAGES.RA", "ConvertAreas"}},
      {"area record error code",
       [](testing::FaultyFileSystem& f) { f.FailNth(FileOp::kWrite, "*", 3, {101, false, 224}); },
       // over "Writing area: AREA2", with nothing of it left
       {"Disk write error", "ConvertAreas"}},
      {"area file read",
       [](testing::FaultyFileSystem& f) { f.FailMatching(FileOp::kRead, "AREAFILE.VX", {100}); },
       {"Unable to open \\RA\\MESSAGES.RA (Disk read error)", "ConvertAreas"}},
      {"replacing the old file",
       [](testing::FaultyFileSystem& f) { f.FailMatching(FileOp::kReplace, "*", {150}); },
       {"Disk is write protected", "ConvertAreas"}},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    Reset();
    // Two areas give three writes: the blank boards, then AREA1, then AREA2. The counted faults
    // above rely on this.
    areas.areas = {Hudson("AREA1", 1), Hudson("AREA2", 2)};
    // Made after Reset, because it works over the new fake.files.
    testing::FaultyFileSystem files(fake.files);
    fault.arrange(files);
    EXPECT_EQ(RunWith(files), 250);
    Lines lines = StatusLines();
    // Stops the case here when there are not two rows, as the next line steps back two from the
    // end.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), fault.last_lines);
    ExpectOldMessagesKept();
  }
}

}  // namespace
}  // namespace vx
