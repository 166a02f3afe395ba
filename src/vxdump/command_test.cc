/*
 * Runs the whole command through RunVxDump on in-memory files, and checks the two lookups that
 * turn a path or a --format value into a Format. The fixture tests store files under kDir with
 * Add, call Run, then examine the lines and error text it left in `printed` and `errors`. Each Run
 * replaces both, so expectations have to follow the run they belong to.
 */
#include <gtest/gtest.h>

#include "testing/config_ra_writer.h"
#include "vxdump/dump_fixture.h"
#include "vxdump/dump_format.h"

namespace vx::dump {
namespace {

// Only the part after the last slash, backslash or drive colon counts, so "C:NODEFILE.VXX" is
// recognised while "/vx/SETUP.VX/", whose last part is empty, is not. The name must match to its
// end, which rules out "SETUP.VX.BAK", and a stored message needs something before its extension,
// which rules out ".MSG".
TEST(FormatOfPath, TellsEachFileByItsNameWhateverTheCase) {
  const struct {
    const char* path;
    std::optional<Format> format;
  } kCases[] = {
      {"SETUP.VX", Format::kSetupVx},
      {"c:\\vx\\setup.vx", Format::kSetupVx},
      {"/srv/fido/vx/AreaFile.Vx", Format::kAreaFile},
      {"AREAFILE.VXX", Format::kAreaIndex},
      {"nodefile.vx", Format::kNodeFile},
      {"C:NODEFILE.VXX", Format::kNodeIndex},
      {"/net/14.msg", Format::kStoredMsg},
      {"README.MSG", Format::kStoredMsg},
      {".MSG", std::nullopt},
      {"messages.ra", Format::kMessagesRa},
      {"CONFIG.RA", Format::kConfigRa},
      {"folder.fd", Format::kFolderFd},
      {"IMFOLDER.CFG", Format::kImFolder},
      {"Setup.Fd", Format::kSetupFd},
      {"fd.sys", Format::kFdSys},
      {"SETUP.VX.BAK", std::nullopt},
      {"/vx/SETUP.VX/", std::nullopt},
      {"notes.txt", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(FormatOfPath(c.path), c.format) << c.path;
}

TEST(FormatByOption, TakesFormatAndFileNames) {
  EXPECT_EQ(FormatByOption("msg"), Format::kStoredMsg);
  EXPECT_EQ(FormatByOption("*.MSG"), Format::kStoredMsg);
  EXPECT_EQ(FormatByOption("fd.sys"), Format::kFdSys);
  EXPECT_EQ(FormatByOption("areafile.vxx"), Format::kAreaIndex);
  EXPECT_EQ(FormatByOption("setup"), std::nullopt);
  // Every name the usage lists is accepted.
  std::istringstream names(FormatNames());
  // The loop alone would pass on an empty list; the count makes sure that all twelve formats are
  // named.
  int count = 0;
  for (std::string name; names >> name; ++count) EXPECT_TRUE(FormatByOption(name)) << name;
  EXPECT_EQ(count, 12);
}

class CommandTest : public DumpTest {};

// CONFIG.RA exists and is readable, so empty output proves that the complete command line is
// judged before the first file is printed. The last case shows it best: a good file comes first
// and the unrecognisable one second.
TEST_F(CommandTest, RefusesABadCommandLineBeforePrintingAnything) {
  Add("CONFIG.RA", testing::ConfigRa{}.Bytes());
  const std::string config = std::string(kDir) + "CONFIG.RA";
  const struct {
    std::vector<std::string> arguments;
    const char* complaint;
  } kCases[] = {
      {{}, "no file named"},
      {{"--ra1"}, "no file named"},
      {{config, "--colour"}, "unknown option '--colour'"},
      {{"--format=SETUP", config}, "unknown format 'SETUP'"},
      {{"--ra1", "--ra2", config}, "--ra1 and --ra2 exclude each other"},
      {{config, "/work/cfg/notes.txt"}, "cannot tell the format of '/work/cfg/notes.txt'"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(Run(c.arguments), kExitUsage) << c.complaint;
    EXPECT_TRUE(printed.lines.empty()) << c.complaint;
    EXPECT_NE(errors.find(c.complaint), std::string::npos) << errors;
    EXPECT_NE(errors.find("usage: vxdump"), std::string::npos);
  }
}

TEST_F(CommandTest, HelpGoesToStandardOutput) {
  EXPECT_EQ(Run({"--help"}), kExitPrinted);
  ASSERT_FALSE(printed.lines.empty());
  EXPECT_EQ(printed.lines[0].rfind("usage: vxdump", 0), 0u);
  EXPECT_TRUE(errors.empty());
}

// The missing file comes first, so the run has to carry on past the failure and still answer
// kExitUnreadable at the end. The file is stored as CONFIG.RA but requested as config.ra, and the
// heading keeps the spelling of the argument.
TEST_F(CommandTest, AnUnreadableFileIsReportedAndTheOthersStillPrinted) {
  testing::ConfigRa config;
  config.major = 2;
  config.minor = 50;
  Add("CONFIG.RA", config.Bytes());
  const std::string missing = std::string(kDir) + "MISSING/SETUP.VX";
  EXPECT_EQ(Run({missing, std::string(kDir) + "config.ra"}), kExitUnreadable);
  EXPECT_NE(errors.find("vxdump: " + missing + ": path not found"), std::string::npos) << errors;
  ASSERT_FALSE(printed.lines.empty());
  EXPECT_EQ(printed.lines[0], std::string(kDir) + "config.ra (CONFIG.RA, 1458 bytes):");
  EXPECT_EQ(printed.Value("version"), "2.50");
}

// The name ends in .bak, which tells nothing, so only the option can select the format. The
// heading shows the given path beside the chosen format.
TEST_F(CommandTest, FormatOptionOverridesTheName) {
  testing::ConfigRa config;
  config.major = 1;
  config.minor = 11;
  Add("ra-config.bak", config.Bytes());
  EXPECT_EQ(Run({"--format=config.ra", std::string(kDir) + "ra-config.bak"}), kExitPrinted)
      << errors;
  EXPECT_EQ(printed.lines[0], std::string(kDir) + "ra-config.bak (CONFIG.RA, 1458 bytes):");
  EXPECT_EQ(printed.Value("version"), "1.11");
}

// The same path is given twice with "--" between, which must not be taken for a file. One blank
// line directly before the second heading means that none precedes the first file or follows the
// last.
TEST_F(CommandTest, FilesAreSeparatedByABlankLine) {
  Add("CONFIG.RA", testing::ConfigRa{}.Bytes());
  const std::string path = std::string(kDir) + "CONFIG.RA";
  EXPECT_EQ(Run({path, "--", path}), kExitPrinted);
  std::vector<std::size_t> headings, blanks;
  for (std::size_t i = 0; i < printed.lines.size(); ++i) {
    if (printed.lines[i] == path + " (CONFIG.RA, 1458 bytes):") headings.push_back(i);
    if (printed.lines[i].empty()) blanks.push_back(i);
  }
  ASSERT_EQ(headings.size(), 2u);
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_EQ(blanks[0] + 1, headings[1]);
}

}  // namespace
}  // namespace vx::dump
