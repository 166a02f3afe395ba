// VX2RA run as a program: copied beside its control file, the processor's and
// the BBS's files in a scratch directory, the screen read from standard output.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/text.h"
#include "e2e.h"
#include "testing/area_file_writer.h"
#include "testing/config_ra_writer.h"
#include "testing/expected_area.h"
#include "testing/setup_vx_writer.h"

namespace vx::e2e {
namespace {

using vx::testing::AreaSpec;
using vx::testing::ExpectedArea;
using vx::testing::ExpectedMessagesFile;
using Bytes = std::vector<std::uint8_t>;
using TextLines = std::vector<std::string>;

// Runs the converter on small made-up inputs and compares exit code, screen rows and the resulting
// MESSAGES.RA with expectations built by hand. The fixture holds the main inputs in memory and
// WriteInputs puts them on disk just before a run, so a test can alter a member first and have the
// program see it. StatusLines cuts the screen down to the rows under test. ExpectedAreas mirrors
// what SetUp configures, so the two have to change together. The bytes here lie in ra/ from the
// start and show whether a failed run left the file alone.
const Bytes kOldMessages = {'o', 'l', 'd', '\r', '\n'};

// Fields not set here keep AreaSpec's defaults; SetUp fills in the few that an expectation depends
// on.
AreaSpec Area(const std::string& tag, std::uint16_t board, char group, std::uint8_t storage) {
  AreaSpec area;
  area.tag = tag;
  area.board = board;
  area.group = group;
  area.storage_kind = storage;
  return area;
}

/// The installation: the program in bin/, the processor's files in vx/, the
/// BBS in ra/ with an old MESSAGES.RA, an empty current directory work/.
class RemoteAccessE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyExecutable(VX2RA_EXE, dir / "bin/VX2RA");
    MakeDirs(dir / "work");
    // Canonical, because the program prints its own directory with symbolic links resolved; the
    // plain scratch path could differ from the "Reading" row.
    program_dir = std::filesystem::canonical(dir / "bin").string() + "/";

    vx::testing::SetupVx setup;
    // The second address is left out of config_ra. Area MISSING selects it with the zero-based aka
    // 1, which gives the "3:3/3.3 not found" row and no record for board 5.
    setup.akas = {{2, 280, 1, 0}, {3, 3, 3, 3}};
    setup.origin_lines[0] = "The first origin";
    setup_bytes = setup.Bytes();

    // Board 3 is expected at index 2. STRIPFIRST turns the description into "Net chat", and
    // origin_number counts from one, so 1 picks origin_lines[0].
    AreaSpec hudson = Area("FIDO.CHAT", 3, 'A', 1);
    hudson.description = "FIDO Net chat";
    hudson.origin_number = 1;
    hudson.count_limit = 1000;
    // Board 0 names no place of its own; the 210 in the GROUP A line supplies it, hence index 209
    // in ExpectedAreas.
    AreaSpec jam = Area("JAM.ONE", 0, 'A', 3);
    jam.path = "C:\\JAM\\ONE";
    jam.area_kind = 1;
    AreaSpec external = Area("EXT.AREA", 4, 'B', 1);
    AreaSpec missing = Area("MISSING", 5, 'B', 1);
    missing.aka = 1;
    areas.areas = {hudson, jam, external, Area("EXCLUDED", 6, 'Z', 1), missing,
                   Area("LAST", 7, 'B', 1)};
    // Relies on LAST being the final element of the list above; the closing rows also expect its
    // name in "Writing area".
    areas.areas.back().description = "Last area";

    config_ra.addresses = {{2, 280, 1, 0}};
    WriteFile(dir / "ra/MESSAGES.RA", kOldMessages);
    // GROUP A gives sysop 100, read 10, write 20, group 1 and alternates 2, 3, 4. In FLAGS the
    // first X becomes bit 0 of read_flags[0], and the O opening the eighth block becomes bit 0 of
    // write_not[3]. Group B has no GROUP line, so LAST shows the defaults, while EXT.AREA is
    // matched by its lower-case tag and gets group 7, read 5 and write 6.
    WriteFile(dir / "bin/VX2RA.CTL",
              "; VX2RA control file\r\n"
              "GROUP A 100 10 20 1 2 3 4 YES 210 0\r\n"
              "FLAGS A X------- -------- -------- -------- -------- -------- -------- O-------\r\n"
              "SYSOPFLAGS XXXXXXXX -------- -------- --------\r\n"
              "STRIPFIRST FIDO\r\n"
              "EXCLUDEGROUPS Z\r\n"
              "AREATAG ext.area 7 0 0 0 NO PICK XX 5 6 { per-area settings\r\n");
    WriteFile(dir / "bin/VX2RA.DES", "EXT.AREA External name\r\n");
  }

  // Also restores an input that an earlier run's case removed. The control and descriptions files
  // in bin/ are not rewritten here.
  void WriteInputs() {
    WriteFile(dir / "vx/SETUP.VX", setup_bytes);
    WriteFile(dir / "vx/AREAFILE.VX", areas.Bytes());
    WriteFile(dir / "vx/AREAFILE.VXX", areas.IndexBytes());
    WriteFile(dir / "ra/CONFIG.RA", config_ra.Bytes());
  }

  /// Runs with C: as the scratch directory, VX=C:\VX and RA=C:\RA.
  RunResult RunOnDrive(const std::vector<std::string>& args) {
    WriteInputs();
    // RA is lower case with a trailing " 2", yet the rows are expected to name C:/RA, so these
    // runs also cover that form of the variable.
    return e2e::Run(dir / "bin/VX2RA", args, dir / "work",
               {{"DOSDRIVE_C", dir.path()}, {"VX", "C:\\VX"}, {"RA", "c:\\ra 2"}});
  }

  /// The screen from the first status row (8) on; row 7 stays empty.
  static TextLines StatusLines(const RunResult& result) {
    // A gtest ASSERT cannot be used in a function that returns a value, so a short screen is
    // reported by EXPECT and then returned as an empty list before any row is indexed.
    TextLines all = Lines(result.out);
    EXPECT_GE(all.size(), 8u);
    if (all.size() < 8) return {};
    EXPECT_EQ(all[6], "");
    return TextLines(all.begin() + 7, all.end());
  }

  // Keys are board numbers less one. EXCLUDED (group Z) and MISSING have no entry because no
  // record may be written for them.
  std::map<std::size_t, ExpectedArea> ExpectedAreas() const {
    ExpectedArea group_a;
    group_a.address = 0;
    group_a.sysop = 100;
    group_a.read = 10;
    group_a.write = 20;
    group_a.group = 1;
    group_a.alternate = {2, 3, 4};
    group_a.attributes2 = 1;
    group_a.read_flags = {0x01, 0, 0, 0};
    group_a.write_not = {0, 0, 0, 0x01};
    group_a.sysop_flags = {0xFF, 0, 0, 0};
    ExpectedArea hudson = group_a;
    hudson.name = "Net chat";
    hudson.type = 2;
    hudson.attributes = 0x03;
    hudson.count = 1000;
    hudson.origin = "The first origin";
    ExpectedArea jam = group_a;
    jam.name = "JAM.ONE";
    jam.type = 1;
    jam.kinds = 1;
    jam.attributes = 0x44 | 0x80;
    jam.jam_path = "C:\\JAM\\ONE";
    ExpectedArea external;
    external.name = "External name";
    external.type = 2;
    external.attributes = 0x40 | 0x10 | 0x08;
    external.group = 7;
    external.read = 5;
    external.write = 6;
    ExpectedArea last;
    last.name = "Last area";
    last.type = 2;
    last.attributes = 0x03;
    return {{2, hudson}, {209, jam}, {3, external}, {6, last}};
  }

  ScratchDir dir;
  std::string program_dir;  ///< as the program finds itself
  Bytes setup_bytes;
  // Kept as an object rather than bytes, like config_ra, so a test can change fields before
  // WriteInputs serialises them.
  vx::testing::AreaFile areas;
  vx::testing::ConfigRa config_ra;
};

// The arguments differ in case and length between the runs but must select the same names: area
// descriptions, with the descriptions file taking over for EXT.AREA.
TEST_F(RemoteAccessE2eTest, ConvertsTheAreasInTheTwoLayouts) {
  const TextLines closing = {"Writing area: LAST", "Address: 3:3/3.3 not found in CONFIG.RA",
                             "C:/RA/MESSAGES.RA written."};
  {
    SCOPED_TRACE("2.x");
    RunResult result = RunOnDrive({"d", "External"});
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.err, "");
    TextLines expected = {"Reading " + program_dir + "VX2RA.CTL", "Reading C:/RA/CONFIG.RA (v2.02)",
                          "Reading C:/VX/SETUP.VX  (v1.10)"};
    expected.insert(expected.end(), closing.begin(), closing.end());
    EXPECT_EQ(StatusLines(result), expected);
    EXPECT_EQ(ReadFile(dir / "ra/MESSAGES.RA"), ExpectedMessagesFile(false, 211, ExpectedAreas()));
    // The exact listing also proves that no temporary file is left beside the output.
    EXPECT_EQ(ListDir(dir / "ra"), (TextLines{"CONFIG.RA", "MESSAGES.RA"}));
  }
  {
    SCOPED_TRACE("1.x");
    config_ra.major = 1;
    config_ra.minor = 11;
    RunResult result = RunOnDrive({"D", "E"});
    EXPECT_EQ(result.exit_code, 0);
    TextLines lines = StatusLines(result);
    // Three "Reading" rows and the three closing rows; the offset of 3 below skips the former.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], "Reading C:/RA/CONFIG.RA (v1.11)");
    EXPECT_EQ(TextLines(lines.begin() + 3, lines.end()), closing);
    // The 1.x file is expected with 200 records, so the JAM area at index 209 has no place in it.
    std::map<std::size_t, ExpectedArea> hudson_only = ExpectedAreas();
    hudson_only.erase(209);
    EXPECT_EQ(ReadFile(dir / "ra/MESSAGES.RA"), ExpectedMessagesFile(true, 200, hudson_only));
  }
}

TEST_F(RemoteAccessE2eTest, FindsConfigRaOnThePathInUpperCase) {
  WriteInputs();
  // The directory is upper-cased like a DOS path and still found.
  const std::string ra_dir = vx::UpperStr(dir.path() + "/ra/");
  // The division binds tighter than the plus, so the ra path is built first and then joined to the
  // PATH text. RA is not set here, and the search has to get past a directory that does not exist.
  RunResult result = e2e::Run(dir / "bin/VX2RA", {}, dir / "work",
                         {{"VX", dir / "vx"}, {"PATH", "/nonexistent:" + dir / "ra"}});
  EXPECT_EQ(result.exit_code, 0);
  TextLines lines = StatusLines(result);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[1], "Reading " + ra_dir + "CONFIG.RA (v2.02)");
  EXPECT_EQ(lines.back(), ra_dir + "MESSAGES.RA written.");
  std::map<std::size_t, ExpectedArea> expected = ExpectedAreas();
  // Without arguments the names are the tags, and STRIPFIRST leaves "FIDO.CHAT" whole. JAM.ONE has
  // no description, so its entry already holds the tag.
  expected[2].name = "FIDO.CHAT";
  expected[3].name = "EXT.AREA";
  expected[6].name = "LAST";
  EXPECT_EQ(ReadFile(dir / "ra/MESSAGES.RA"), ExpectedMessagesFile(false, 211, expected));
}

TEST_F(RemoteAccessE2eTest, FailuresKeepTheOldMessagesFile) {
  struct Case {
    const char* name;
    const char* remove;  ///< input taken away
    const char* control;  ///< replaces the control file when set
    int exit_code;
    std::string last_line;
    std::vector<std::string> args = {};
  } cases[] = {
      {"AREAFILE.VX missing", "vx/AREAFILE.VX", nullptr, 250, "Unable to find AREAFILE.VX"},
      {"SETUP.VX missing", "vx/SETUP.VX", nullptr, 250, "Unable to open C:\\VX\\SETUP.VX (Not Found)."},
      // below the control file's line, which stays whole
      {"VX2RA.DES missing", "bin/VX2RA.DES", nullptr, 250, "Unable to read descriptions file", {"E"}},
      {"bad control line", nullptr, "\r\nSYSOPFLAGS X\r\n", 255, "Error reading control file line: 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInputs();
    if (c.control) WriteFile(dir / "bin/VX2RA.CTL", std::string(c.control));
    if (c.remove) std::filesystem::remove(dir / c.remove);
    RunResult result = e2e::Run(dir / "bin/VX2RA", c.args, dir / "work",
                           {{"DOSDRIVE_C", dir.path()}, {"VX", "C:\\VX"}, {"RA", "C:\\RA"}});
    EXPECT_EQ(result.exit_code, c.exit_code);
    TextLines lines = StatusLines(result);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), c.last_line);
    if (lines.size() >= 2 && c.control == nullptr) {
      EXPECT_EQ(lines[0], "Reading " + program_dir + "VX2RA.CTL");
    }
    EXPECT_EQ(ReadFile(dir / "ra/MESSAGES.RA"), kOldMessages);
    EXPECT_EQ(ListDir(dir / "ra"), (TextLines{"CONFIG.RA", "MESSAGES.RA"}));
  }
}

TEST_F(RemoteAccessE2eTest, ALongLineRunsOnAndTheNextComesBelowIt) {
  // The four names add 28 characters each, 112 in all; "Reading " and "/VX2RA.CTL" add 18. That
  // makes 130, leaving up to 30 for the canonical path of bin before the text would need a third
  // row.
  std::string long_dir = dir / "bin";
  for (int i = 1; i <= 4; ++i) long_dir += "/very_long_directory_name_0" + std::to_string(i);
  MakeDirs(long_dir);
  CopyExecutable(VX2RA_EXE, long_dir + "/VX2RA");
  WriteFile(long_dir + "/VX2RA.CTL", std::string("EXCLUDEGROUPS Z\r\n"));
  WriteInputs();
  RunResult result = e2e::Run(long_dir + "/VX2RA", {}, dir / "work",
                              {{"DOSDRIVE_C", dir.path()}, {"VX", "C:\\VX"}, {"RA", "C:\\RA"}});
  EXPECT_EQ(result.exit_code, 0);
  const std::string reading =
      "Reading " + std::filesystem::canonical(long_dir).string() + "/VX2RA.CTL";
  // Guards the premise of the test: more than one 80-column row, at most two. Otherwise the split
  // at 80 below would not describe the screen.
  ASSERT_GT(reading.size(), 80u);
  ASSERT_LE(reading.size(), 160u);
  const TextLines lines = StatusLines(result);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], reading.substr(0, 80));
  EXPECT_EQ(lines[1], reading.substr(80));
  EXPECT_EQ(lines[2], "Reading C:/RA/CONFIG.RA (v2.02)");
  EXPECT_EQ(lines.back(), "C:/RA/MESSAGES.RA written.");
}

}  // namespace
}  // namespace vx::e2e
