/*
 * Checks how a search list is split, how the system and message directories are chosen, and what
 * reading CONFIG.RA leaves in the RaSystem and on the screen. Each case builds its own fake
 * machine with a current directory and, where wanted, a drive or environment variables. ConfigRun
 * does a whole read and report in its constructor and keeps the results for the checks.
 */
#include "remoteaccess/ra_config.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/frame.h"
#include "common/program_stop.h"
#include "testing/config_ra_writer.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::ConfigRa;
using testing::FakePlatform;

// "c:/ra:/usr/bin" splits only at its second colon, as the first belongs to the drive.
// "/opt/ra::/bin:" gives two entries, since the empty ones in the middle and at the end vanish.
TEST(SearchPathEntriesTest, SplitsOnColonsAndSemicolonsButKeepsDrives) {
  using Entries = std::vector<std::string>;
  struct Case {
    const char* list;
    Entries entries;
  } cases[] = {
      {"/usr/bin:/bin", {"/usr/bin", "/bin"}},
      {"C:\\RA;D:\\BIN", {"C:\\RA", "D:\\BIN"}},
      {"/opt/ra::/bin:", {"/opt/ra", "/bin"}},
      {"c:/ra:/usr/bin", {"c:/ra", "/usr/bin"}},
      {"", {}},
      {"relative/dir", {"relative/dir"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SearchPathEntries(c.list), c.entries) << c.list;
}

// One row of the table below. An empty expected_system stands for the current directory as well as
// for a file found nowhere.
struct Location {
  const char* name;
  std::vector<std::string> config_ra_dirs;  ///< host directories holding CONFIG.RA
  std::map<std::string, std::string> variables;
  std::string system_path, message_path;  ///< as the control file gave them
  std::string expected_system, expected_message;
};

TEST(LocateRaSystemTest, FindsTheSystemAndMessageDirectories) {
  const Location cases[] = {
      {"current directory; MESSAGEPATH dropped", {"/work"}, {{"RA", "/ra"}}, "", "\\MSGS\\", "", ""},
      {"RA variable cut at its blank", {"/ra"}, {{"RA", "/ra 2"}}, "", "", "\\RA\\", "\\RA\\"},
      {"RA with a drive", {"/dosc/ra"}, {{"RA", "c:\\ra\\ 3"}}, "", "", "C:\\RA\\", "C:\\RA\\"},
      {"MESSAGEPATH dropped without SYSTEMPATH", {"/ra"}, {{"RA", "/ra"}}, "", "\\MSGS\\", "\\RA\\",
       "\\RA\\"},
      {"both paths kept", {"/sys"}, {}, "\\SYS\\", "\\MSGS\\", "\\SYS\\", "\\MSGS\\"},
      {"SYSTEMPATH without CONFIG.RA: PATH decides", {"/bin2"}, {{"PATH", "/bin1:/bin2"}},
       "\\SYS\\", "\\MSGS\\", "\\BIN2\\", "\\MSGS\\"},
      {"PATH search in order", {"/bin1", "/bin2"}, {{"PATH", "/none:/bin2:/bin1"}}, "", "",
       "\\BIN2\\", "\\BIN2\\"},
      {"PATH with a drive entry", {"/dosc/ra"}, {{"PATH", "/none;c:\\ra"}}, "", "", "C:\\RA\\",
       "C:\\RA\\"},
      {"current directory before PATH", {"/work", "/bin1"}, {{"PATH", "/bin1"}}, "\\SYS\\", "", "",
       ""},
      {"RA directory without CONFIG.RA", {"/bin1"}, {{"RA", "/ra"}, {"PATH", "/bin1"}}, "", "",
       "\\BIN1\\", "\\BIN1\\"},
      {"found nowhere", {}, {{"RA", "/ra"}, {"PATH", "/bin1"}}, "", "\\MSGS\\", "", ""},
      {"found nowhere, message path kept", {}, {}, "\\SYS\\", "\\MSGS\\", "", "\\MSGS\\"},
  };
  for (const Location& c : cases) {
    SCOPED_TRACE(c.name);
    FakePlatform fake;
    // Lets "c:\ra" in a variable lead to the host directory /dosc/ra.
    fake.files.MapDrive('C', "/dosc");
    // The directories exist in all cases, so only the place of CONFIG.RA decides the outcome.
    // /none is left out on purpose, as a PATH entry that leads nowhere.
    for (const char* dir : {"/work", "/ra", "/sys", "/msgs", "/bin1", "/bin2", "/dosc/ra"})
      fake.files.AddDirectory(dir);
    fake.files.SetCurrentDirectory("/work");
    for (const std::string& dir : c.config_ra_dirs)
      fake.files.AddFile(dir + "/CONFIG.RA", ConfigRa().Bytes());
    // The whole map is replaced, so a case that names no RA or PATH runs without it.
    fake.environment.variables = c.variables;
    ControlSettings settings;
    settings.system_path = c.system_path;
    settings.message_path = c.message_path;
    Platform platform = fake.platform();
    LocateRaSystem(platform, &settings);
    EXPECT_EQ(settings.system_path, c.expected_system);
    EXPECT_EQ(settings.message_path, c.expected_message);
  }
}

/// ReadRaConfig and its status line over one CONFIG.RA in /work.
struct ConfigRun {
  // Platform and frame are locals that end with the constructor; what the tests need is therefore
  // copied into members. Passing nullopt leaves the file out.
  explicit ConfigRun(std::optional<std::vector<std::uint8_t>> bytes) {
    fake.files.AddDirectory("/work");
    fake.files.SetCurrentDirectory("/work");
    // Stored in lower case although the program asks for CONFIG.RA, so the lookup must ignore
    // case.
    if (bytes) fake.files.AddFile("/work/config.ra", *bytes);
    Platform platform = fake.platform();
    Frame frame(platform, ProgramKind::kRemoteAccess);
    frame.status_row = 9;
    ControlSettings settings;
    ReadRaConfig(platform, &settings, &ra);
    // A failed open surfaces here as a ProgramHalt, since ReadRaConfig only records it. Without a
    // halt exit_code stays empty.
    try {
      ReportRaConfig(frame, settings, ra);
    } catch (const ProgramHalt& halt) {
      exit_code = halt.code;
    }
    // Status row 9 counts from 1, RowText from 0, so the line is at index 8.
    line = fake.screen.RowText(8);
    status_row = frame.status_row;
  }

  FakePlatform fake;
  RaSystem ra;
  std::optional<int> exit_code;
  std::string line;
  int status_row = 0;
};

TEST(ReadRaConfigTest, ReadsTheVersion) {
  // Only major version 1 sets version1; 0 does not. The minor number is shown with two digits, so
  // 2 becomes "02" and 11 stays as it is.
  struct Case {
    std::uint8_t major, minor;
    bool version1;
    const char* line;
  } cases[] = {
      {2, 2, false, "Reading /WORK/CONFIG.RA (v2.02)"},
      {1, 11, true, "Reading /WORK/CONFIG.RA (v1.11)"},
      {2, 5, false, "Reading /WORK/CONFIG.RA (v2.05)"},
      {0, 0, false, "Reading /WORK/CONFIG.RA (v0.00)"},
  };
  for (const Case& c : cases) {
    ConfigRa config;
    config.major = c.major;
    config.minor = c.minor;
    config.size = 4000;
    ConfigRun run(config.Bytes());
    EXPECT_FALSE(run.exit_code);
    EXPECT_EQ(run.ra.version1, c.version1);
    EXPECT_EQ(run.line, c.line);
    EXPECT_EQ(run.status_row, 10);
  }
}

TEST(ReadRaConfigTest, ShortFileReadsAsZeros) {
  // The minor number is stored before the major one, so these two bytes are version 1.11.
  ConfigRun run(std::vector<std::uint8_t>{11, 1});
  EXPECT_FALSE(run.exit_code);
  EXPECT_TRUE(run.ra.version1);
  EXPECT_EQ(run.line, "Reading /WORK/CONFIG.RA (v1.11)");
  // The address table lies behind the two bytes and reads as zeros, so its first entry already
  // equals the zero address.
  EXPECT_EQ(RaAddressIndex(run.ra, FidoAddress{}), 0);
}

TEST(ReadRaConfigTest, MissingFileHaltsWith250) {
  ConfigRun run(std::nullopt);
  EXPECT_EQ(run.ra.error_code, 250);
  // The name has no directory because the search found nothing and left the system path empty.
  EXPECT_EQ(run.ra.error_text, "Unable to open CONFIG.RA");
  EXPECT_EQ(run.exit_code, 250);
  EXPECT_EQ(run.line, "Unable to open CONFIG.RA");
  EXPECT_EQ(run.status_row, 10);
  EXPECT_EQ(run.fake.screen.CursorRow() + 1, 10);
}

TEST(RaAddressIndexTest, FindsTheFirstEqualEntry) {
  ConfigRa config;
  // The repeated address stands at positions 1 and 3, and the lookup must give 1. Four entries are
  // filled, so position 4 is the first that still holds zeros.
  config.addresses = {{2, 280, 1, 0}, {2, 280, 1, 1}, {1, 2, 3, 4}, {2, 280, 1, 1}};
  ConfigRun run(config.Bytes());
  struct Case {
    FidoAddress address;
    int index;
  } cases[] = {
      {{2, 280, 1, 0}, 0}, {{2, 280, 1, 1}, 1}, {{1, 2, 3, 4}, 2},
      {{0, 0, 0, 0}, 4},  // the first unused entry
      {{2, 280, 1, 2}, 99}, {{-1, 280, 1, 0}, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(RaAddressIndex(run.ra, c.address), c.index);
}

}  // namespace
}  // namespace vx
