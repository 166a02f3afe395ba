// The VX2FD and VX2IM drivers side by side: what both programs do alike is
// checked by one table run over both, with each program's own rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "common/frame.h"
#include "frontdoor/fd_driver.h"
#include "intermail/im_driver.h"
#include "mailer/mailer_system_file.h"
#include "testing/faulty_file_system.h"
#include "testing/mailer_run.h"

namespace vx {
namespace {

using mailer_test::BasicCase;
using mailer_test::GenerateCase;
using mailer_test::Mailer;
using mailer_test::MailerCase;
using mailer_test::MailerRun;
using mailer_test::Padded;
using testing::AreaSpec;

/// What one mailer's program shows where the two differ.
struct Converter {
  const char* name;
  Mailer mailer;
  // The program's entry point, called in process on the run's own platform object; what it returns
  // is compared with the expected exit code.
  int (*driver)(Platform&);
  // Being fixed, the seed makes the mt19937 draws repeat from run to run, so a failing
  // configuration comes back when the test is run again.
  unsigned seed;  ///< of its generated configurations
  std::string usage_line;
  // Screen rows count from 1. The cursor is expected two rows below the Groupsort line: 15 and 17
  // for VX2FD, 14 and 16 for VX2IM.
  int groupsort_row, usage_cursor_row;
};

const Converter kFrontDoor{"VX2FD", Mailer::kFrontDoor, RunFrontDoor, 1995,
                           "Usage   : VX2FD  < commands >", 15, 17};
const Converter kInterMail{"VX2IM", Mailer::kInterMail, RunInterMail, 2030,
                           "Usage   : VX2IM < commands >", 14, 16};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Converter. Without it a failing test would print its parameter as raw bytes.
void PrintTo(const Converter& converter, std::ostream* out) { *out << converter.name; }

// Each TEST_P of this fixture runs once per Converter given to INSTANTIATE_TEST_SUITE_P. What
// differs between the programs is read from m() or chosen with Fd(); a check that uses neither
// must hold for both.
class MailerDriverTest : public ::testing::TestWithParam<Converter> {
 protected:
  const Converter& m() const { return GetParam(); }
  bool Fd() const { return m().mailer == Mailer::kFrontDoor; }
};

// Becomes the last part of the test name, as in
// BothMailers/MailerDriverTest.StatusLinesOfARun/VX2IM. GoogleTest needs these names unique and
// made of letters, digits and underscores, so the name of a new Converter must fit that too.
std::string ConverterName(const ::testing::TestParamInfo<Converter>& info) { return info.param.name; }

// An area with only its tag and path set: "BETA" gets the path C:\MSG\BETA\. Tests that need a
// group, an origin or options set them afterwards.
AreaSpec Area(const std::string& tag) {
  AreaSpec a;
  a.tag = tag;
  a.path = "C:\\MSG\\" + tag + "\\";
  return a;
}

/// The row that the "Writing area" lines and the final line leave: each
/// text written over the one before from column 1.
std::string Overwritten(const std::vector<std::string>& texts) {
  std::string row;
  for (const std::string& t : texts) {
    // The row only grows, so a shorter text leaves the tail of a longer one standing: "abcdef"
    // followed by "XY" gives "XYcdef".
    if (row.size() < t.size()) row.resize(t.size(), ' ');
    row.replace(0, t.size(), t);
  }
  for (char& ch : row)
    if (ch == '\0') ch = ' ';
  // Trailing blanks go because an empty screen row compares equal to "". For a row of blanks only,
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is erased.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST_P(MailerDriverTest, GeneratedConfigurationsGiveTheModelsFiles) {
  // One generator serves all 40 configurations (5 versions by 8 switch settings). Each case
  // therefore depends on the draws before it, and adding a version in the middle changes every
  // case after it.
  std::mt19937 rng(m().seed);
  for (int version : {100, 101, 102, 110, 200}) {
    for (int s = 0; s < 8; ++s) {
      MailerCase c = GenerateCase(rng, m().mailer, version);
      // The bits of s run through every combination of the three switches, in the order
      // descriptions, external, group sort. For example s = 5 gives {true, false, true}:
      // descriptions and group sort.
      c.switches = {(s & 1) != 0, (s & 2) != 0, (s & 4) != 0};
      SCOPED_TRACE("version " + std::to_string(version) + " switches " + std::to_string(s) +
                   " areas " + std::to_string(c.areas.areas.size()));
      MailerRun run(m().mailer, c);
      run.Install();
      run.SetArguments(c.switches);
      EXPECT_EQ(run.Run(m().driver), 0);
      run.ExpectModelOutput();
    }
  }
}

TEST_P(MailerDriverTest, AreaFileReadRecordByRecordGivesTheSameRun) {
  mailer_test::ExpectTheSameRunsReadingRecordByRecord(m().mailer, m().driver);
}

TEST_P(MailerDriverTest, BothNewFilesAreOnDiskBeforeTheyGoInOneAfterTheOther) {
  mailer_test::ExpectBothFilesGoInTogether(m().mailer, m().driver);
}

TEST_P(MailerDriverTest, CommandsAndUsageScreen) {
  struct Case {
    std::vector<std::string> arguments;
    // The rows below fix the rules: a command is its full word or its first letter, in either
    // case, and repeating one does no harm. Any other word, an empty one included, brings the
    // usage screen, even beside good commands: {"D", "GROUP"} is refused as a whole.
    std::optional<FolderSwitches> switches;  // none: the usage screen
  } cases[] = {
      {{}, FolderSwitches{}},
      {{"d"}, FolderSwitches{true, false, false}},
      {{"DESCRIPTION"}, FolderSwitches{true, false, false}},
      {{"Description", "d"}, FolderSwitches{true, false, false}},
      {{"external", "G"}, FolderSwitches{false, true, true}},
      {{"g", "E", "groupsort", "D"}, FolderSwitches{true, true, true}},
      {{"DESC"}, std::nullopt},
      {{"-d"}, std::nullopt},
      {{"-g"}, std::nullopt},
      {{"X"}, std::nullopt},
      {{"D", "GROUP"}, std::nullopt},
      {{"d", "EXT"}, std::nullopt},
      {{"BAD", "D"}, std::nullopt},
      {{""}, std::nullopt},
  };
  for (const Case& k : cases) {
    std::string name;
    // The brackets tell an empty argument, traced as "[]", from no arguments at all, traced as an
    // empty text.
    for (const std::string& a : k.arguments) name += "[" + a + "]";
    SCOPED_TRACE(name);
    MailerCase c = BasicCase();
    // BETA stands before ALPHA in the area file but its group letter sorts after, so sorting by
    // group changes the order. Only BETA has an external description, so the cases also cover an
    // area that the descriptions file does not name.
    for (const char* tag : {"BETA", "ALPHA"}) {
      AreaSpec a = Area(tag);
      a.group = tag[0];
      a.description = std::string("Described ") + tag;
      c.areas.areas.push_back(a);
    }
    c.descriptions = {{"BETA", "External beta"}};
    MailerRun run(m().mailer, c);
    run.Install();
    // The raw words go in directly and not through SetArguments, because their spelling is what is
    // tested here.
    run.p.environment.arguments = k.arguments;
    // The usage screen also ends with exit code 0, so the code alone does not show whether a
    // conversion took place.
    ASSERT_EQ(run.Run(m().driver), 0);
    if (k.switches) {
      // The model gets the switches from the table, not from the program's own parsing. A command
      // taken for the wrong switch therefore shows up as a difference in the files.
      run.c.switches = *k.switches;
      run.ExpectModelOutput();
      continue;
    }
    EXPECT_EQ(run.Row(8), m().usage_line);
    EXPECT_EQ(run.Row(9), "");
    EXPECT_EQ(run.Row(10), "Commands:");
    EXPECT_EQ(run.Row(12), "Description or d    Use Vexlo Area manager descriptions instead of AREA tag");
    EXPECT_EQ(run.Row(13), "External    or e    Use External desciption file instead of AREA tag");
    // Checks the blank row 14 of VX2FD. For VX2IM the Groupsort line is itself on row 14, so the
    // loop does not run.
    for (int row = 14; row < m().groupsort_row; ++row) EXPECT_EQ(run.Row(row), "") << row;
    EXPECT_EQ(run.Row(m().groupsort_row), "Groupsort   or g    Sort folders by group");
    EXPECT_EQ(run.Colour(m().groupsort_row), colour::kCyan);
    EXPECT_EQ(run.CursorRow(), m().usage_cursor_row);
    run.ExpectFilesUnchanged();
  }
}

TEST_P(MailerDriverTest, StatusLinesOfARun) {
  struct Rows {
    std::function<void(MailerCase&)> arrange;
    // The texts expected on rows 7, 8 and 9, and the last text written on row 10.
    std::string assuming, reading, folders, system;
    std::string shown_tag;
    std::size_t blanks;  ///< over the "Writing area" row before the system file's line
    std::size_t folder_bytes;
  };
  // Long enough to reach past the blanks that are written over the area line, so that its end
  // stays visible on row 10. Both lambdas hold it by reference and are called within this test,
  // while it still exists.
  const std::string long_tag = "A_TAG_OF_FORTY_FIVE_CHARACTERS_THAT_SHOWS_ITS_END";
  const Rows rows =
      Fd() ? Rows{[&long_tag](MailerCase& c) {
                    // Changes the version on the "Reading" line to v1.02; the other program's row
                    // keeps the v1.10 of the basic case.
                    c.vx.minor = 2;
                    AreaSpec last = Area(long_tag);
                    last.options = 0x0004;  // no folder, but its line is shown
                    c.areas.areas = {Area("SHORT"), last};
                  },
                  "Assuming: FrontDoor v2.02/NC or higher", "Reading : Vexlo v1.02 configuration.",
                  "Writing C:\\MAILER\\FOLDER.FD.", "Writing C:\\MAILER\\SETUP.FD", long_tag, 48,
                  folder_record::kSize}
           : Rows{[&long_tag](MailerCase& c) {
                    c.mailer.system_path = "c:\\mailer\\";
                    AreaSpec hidden = Area("HIDDEN");
                    hidden.options = 0x0004;  // no record and no line
                    c.areas.areas = {Area(long_tag), hidden};
                  },
                  "Assuming: InterMail v2.26 - v2.30", "Reading : Vexlo v1.10 configuration.",
                  "Writing : C:\\MAILER\\IMFOLDER.CFG.", "Writing : C:\\MAILER\\FD.SYS.", long_tag, 49,
                  im_folder_record::kSize};
  MailerCase c = BasicCase();
  rows.arrange(c);
  MailerRun run(m().mailer, c);
  // Lower case and without a closing backslash; the status line must still read C:\MAILER\FD.SYS.
  if (!Fd()) run.p.environment.variables["IM"] = "c:\\mailer";
  run.Install();
  ASSERT_EQ(run.Run(m().driver), 0);
  EXPECT_EQ(run.Row(7), rows.assuming);
  EXPECT_EQ(run.Row(8), rows.reading);
  EXPECT_EQ(run.Row(9), rows.folders);
  const std::string area_line = "Writing area: " + Padded(rows.shown_tag, 51) + std::string(7, ' ');
  // The tag starts at column 15, after the 14 characters of "Writing area: ", and its 49
  // characters end at column 63. VX2FD's 48 blanks clear up to column 48, so "T_SHOWS_ITS_END"
  // remains at the right; VX2IM's 49 blanks leave "_SHOWS_ITS_END". The system file's line then
  // covers only the start of the row.
  EXPECT_EQ(run.Row(10), Overwritten({area_line, std::string(rows.blanks, ' '), rows.system}));
  EXPECT_EQ(run.Row(11), "");
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(run.Colour(row), colour::kCyan) << row;
  EXPECT_EQ(run.CursorRow(), 11);
  // Each case has two areas, one of them with option 0x0004, so the folder file holds exactly one
  // record.
  EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()).size(), rows.folder_bytes);
}

/// A failure row of one mailer's program, or of both (mailer unset).
struct FailureRow {
  std::optional<Mailer> mailer;
  std::string name;
  std::function<void(MailerRun&)> arrange;
  std::string line;
  int colour, row;
  // Whether the cursor ends on the row below the message or stays on the message's own row.
  bool advance;
  int exit_code;
};

const std::vector<FailureRow>& FailureRows() {
  constexpr auto kFd = Mailer::kFrontDoor;
  constexpr auto kIm = Mailer::kInterMail;
  // The helpers return closures that hold their arguments by value. The table is static and
  // outlives this call, so a capture by reference would dangle when a test runs a row.
  auto remove = [](std::string path) {
    return [path](MailerRun& r) { r.p.files.Remove(path); };
  };
  auto rewritten = [](std::function<void(MailerCase&)> change) {
    // Runs after Install, so the changed mailer file has to be written again; changing r.c alone
    // would not reach the program.
    return [change](MailerRun& r) {
      change(r.c);
      r.p.files.AddFile(r.MailerFile(), r.c.mailer.Bytes());
    };
  };
  static const std::vector<FailureRow> rows = {
      {std::nullopt, "no SETUP.VX", remove("C:\\VX\\SETUP.VX"),
       "Unable to open C:\\VX\\SETUP.VX (Not Found).", 12, 8, true, 250},
      {std::nullopt, "no area index", remove("C:\\VX\\AREAFILE.VXX"),
       "Unable to open C:\\VX\\AREAFILE.VXX (not found)", 12, 9, true, 255},
      {kFd, "no area file for the sorted list",
       [](MailerRun& r) {
         // Without "G" the same missing file is reported one row lower, as "Unable to find
         // AREAFILE.VX" with code 250. With the sorted list it is needed earlier, and the code is
         // 255.
         r.p.files.Remove("C:\\VX\\AREAFILE.VX");
         r.p.environment.arguments = {"G"};
       },
       "Unable to open AREAFILE.VX", 12, 9, true, 255},
      {kFd, "no SETUP.FD", remove("C:\\MAILER\\SETUP.FD"), "Unable to open SETUP.FD", 12, 9, false, 250},
      {kFd, "short SETUP.FD", rewritten([](MailerCase& c) { c.mailer.cut_at = 14698; }),
       "Error reading SETUP.FD", 12, 9, false, 250},
      {kFd, "revision 0x0101", rewritten([](MailerCase& c) { c.mailer.revision = 0x0101; }),
       "System file revision level mismatch", 12, 9, false, 250},
      {kFd, "revision 0x00FF", rewritten([](MailerCase& c) { c.mailer.revision = 0x00FF; }),
       "System file revision level mismatch", 12, 9, false, 250},
      {kFd, "read-only SETUP.FD", [](MailerRun& r) { r.p.files.SetReadOnly(r.MailerFile(), true); },
       "Unable to open SETUP.FD", 12, 9, false, 250},
      {kFd, "no area file", remove("C:\\VX\\AREAFILE.VX"), "Unable to find AREAFILE.VX", 12, 10, false,
       250},
      {kFd, "read-only FOLDER.FD", [](MailerRun& r) { r.p.files.SetReadOnly(r.FolderFile(), true); },
       "Unable to write to C:\\MAILER\\FOLDER.FD", 12, 10, true, 250},
      {kFd, "folder directory not writable",
       [](MailerRun& r) { r.p.files.SetReadOnly(MailerRun::kMailerDir, true); },
       "Unable to write to C:\\MAILER\\FOLDER.FD", 12, 10, true, 250},
      {kFd, "no descriptions file",
       [](MailerRun& r) {
         // Both programs read their external descriptions from VX2IM.DES, so this row removes that
         // name for VX2FD as well.
         r.p.files.Remove("/opt/vx/VX2IM.DES");
         r.p.environment.arguments = {"E"};
       },
       "Unable to read external descriptions file", 14, 10, true, 250},
      {kIm, "no FD.SYS", remove("C:\\MAILER\\FD.SYS"), "Unable to open C:\\MAILER\\FD.SYS", 12, 9, true,
       250},
      {kIm, "no FD.SYS, IM not set", [](MailerRun& r) { r.p.environment.variables.erase("IM"); },
       "Unable to open /WORK/FD.SYS", 12, 9, true, 250},
      {kIm, "short FD.SYS", rewritten([](MailerCase& c) { c.mailer.cut_at = 14698; }),
       "Error reading FD.SYS", 12, 9, true, 250},
      {kIm, "revision 0x0101",
       rewritten([](MailerCase& c) { c.mailer.revision = 0x0101; }),
       "System file revision level mismatch", 12, 9, true, 250},
      {kIm, "read-only FD.SYS", [](MailerRun& r) { r.p.files.SetReadOnly(r.MailerFile(), true); },
       "Unable to open C:\\MAILER\\FD.SYS", 12, 9, true, 250},
      {kIm, "no area file", remove("C:\\VX\\AREAFILE.VX"), "Unable to find AREAFILE.VX", 12, 9, false,
       250},
      {kIm, "read-only IMFOLDER.CFG", [](MailerRun& r) { r.p.files.SetReadOnly(r.FolderFile(), true); },
       "Unable to write to C:\\MAILER\\IMFOLDER.CFG", 12, 9, true, 250},
      {kIm, "read-only IMFOLDER.CFG named in lower case",
       [](MailerRun& r) {
         // The folder file's directory comes from the mailer's system file, which is why that file
         // is written again. The message must show the path in capitals.
         r.c.mailer.system_path = "/c/mailer/";
         r.p.files.AddFile(r.MailerFile(), r.c.mailer.Bytes());
         r.p.files.SetReadOnly(r.FolderFile(), true);
       },
       "Unable to write to /C/MAILER/IMFOLDER.CFG", 12, 9, true, 250},
      {kIm, "no descriptions file",
       [](MailerRun& r) {
         r.p.files.Remove("/opt/vx/VX2IM.DES");
         r.p.environment.arguments = {"external"};
       },
       "Unable to read external descriptions file", 14, 9, true, 250},
      {kIm, "no memory for sealing",
       [](MailerRun& r) { r.p.memory.free = MailerSystemFile::kSealingMemory - 1; },
       "Unable to write FD.SYS, not enough memory.", 12, 11, false, 250},
  };
  return rows;
}

TEST_P(MailerDriverTest, FailureRowsLeaveTheOldFiles) {
  for (const FailureRow& k : FailureRows()) {
    if (k.mailer && *k.mailer != m().mailer) continue;
    SCOPED_TRACE(k.name);
    MailerCase c = BasicCase();
    c.vx.origin_lines[0] = "Line";
    AreaSpec a = Area("AREA");
    a.origin = "Own";
    c.areas.areas = {a};
    c.descriptions = {{"AREA", "Title"}};
    MailerRun run(m().mailer, c);
    run.Install();
    k.arrange(run);
    // Read after arrange, which may have rewritten or removed the file: the run must leave it as
    // arrange did, not as Install did.
    const std::vector<std::uint8_t> system_before = run.p.files.FileBytes(run.MailerFile());
    EXPECT_EQ(run.Run(m().driver), k.exit_code);
    EXPECT_EQ(run.Row(k.row), k.line);
    EXPECT_EQ(run.Colour(k.row), k.colour);
    EXPECT_EQ(run.CursorRow(), k.row + (k.advance ? 1 : 0));
    EXPECT_EQ(run.Row(k.row + 1), "");
    EXPECT_TRUE(run.p.screen.CursorVisible());
    // However the run ends, the break handling is put back exactly once and the cursor is visible
    // again.
    EXPECT_EQ(run.p.breaks.restores, 1);
    EXPECT_EQ(run.p.files.FileBytes(run.MailerFile()), system_before);
    EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
    EXPECT_TRUE(run.Leftovers().empty());
  }
}

TEST_P(MailerDriverTest, InputOutputErrorsStopTheRunAndLeaveTheOldFiles) {
  using testing::FileOp;
  struct Case {
    std::optional<Mailer> mailer;  // unset: both
    std::string file;  // "SYSTEM" and "FOLDERS": the mailer's own files; or a name pattern
    FileOp op;
    // The number the file system reports for the failing operation. A runtime error passes it on
    // as the exit code; an "Error writing" ending turns it into 250.
    int code;
    int exit_code;
    std::string report;  // empty: "Error writing" the system file instead
    // Set where the failure comes after the new system file has gone in. The system file is
    // replaced first, so an error on replacing FOLDER.FD leaves a sealed SETUP.FD beside the old
    // folders.
    bool system_replaced = false;
  } cases[] = {
      {Mailer::kFrontDoor, "AREAFILE.VX", FileOp::kSeek, 156, 156, "Runtime error 156 at 0000:0501."},
      {Mailer::kFrontDoor, "AREAFILE.VX", FileOp::kRead, 100, 100, "Runtime error 100 at 0000:0502."},
      {Mailer::kFrontDoor, "AREAFILE.VX", FileOp::kClose, 6, 6, "Runtime error 6 at 0000:0504."},
      {Mailer::kFrontDoor, mailer_test::kTemporaries, FileOp::kWrite, 101, 101,
       "Runtime error 101 at 0000:0503."},
      {Mailer::kFrontDoor, mailer_test::kTemporaries, FileOp::kSync, 101, 250, ""},
      {Mailer::kFrontDoor, "FOLDERS", FileOp::kReplace, 5, 5, "Runtime error 5 at 0000:0511.", true},
      {Mailer::kInterMail, "AREAFILE.VX", FileOp::kRead, 100, 100, "Runtime error 100 at 0000:0602."},
      {Mailer::kInterMail, mailer_test::kTemporaries, FileOp::kWrite, 101, 101,
       "Runtime error 101 at 0000:0607."},
      {std::nullopt, "SYSTEM", FileOp::kRead, 100, 100, "Runtime error 100 at 0000:0521."},
      {std::nullopt, "SYSTEM", FileOp::kReplace, 5, 250, ""},
  };
  const std::string system = Fd() ? "SETUP.FD" : "FD.SYS";
  const std::string folders = Fd() ? "FOLDER.FD" : "IMFOLDER.CFG";
  for (const Case& k : cases) {
    if (k.mailer && *k.mailer != m().mailer) continue;
    const std::string file = k.file == "SYSTEM" ? system : k.file == "FOLDERS" ? folders : k.file;
    SCOPED_TRACE(file + " " + std::to_string(k.exit_code));
    MailerCase c = BasicCase();
    c.areas.areas = {Area("AREA")};
    MailerRun run(m().mailer, c);
    run.Install();
    // Only the driver works through the faulty layer. The checks below read run.p.files directly,
    // so the injected error cannot disturb them.
    testing::FaultyFileSystem files(run.p.files);
    files.FailMatching(k.op, file, {k.code});
    EXPECT_EQ(run.RunOver(files, m().driver), k.exit_code);
    const std::vector<std::string> lines = run.p.ScreenLines();
    if (k.report.empty()) {
      EXPECT_EQ(run.Row(11), "Error writing " + system);
    } else {
      // Below every status line, none of them overwritten, the cursor below it.
      ASSERT_GE(lines.size(), 9u);
      EXPECT_EQ(lines.back(), k.report);
      EXPECT_EQ(lines[7].rfind("Reading : Vexlo v", 0), 0u) << lines[7];
      // The report is the last line, and rows count from 1: with 9 lines it stands on row 9 and
      // the cursor on row 10.
      EXPECT_EQ(run.CursorRow(), static_cast<int>(lines.size()) + 1);
    }
    EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
    if (k.system_replaced) {
      run.ExpectSealed();
    } else {
      EXPECT_EQ(run.p.files.FileBytes(run.MailerFile()), run.c.mailer.Bytes());
    }
    EXPECT_TRUE(run.Leftovers().empty());
  }
}

TEST_P(MailerDriverTest, NoMemoryForSealingKeepsTheFiles) {
  struct Ending {
    std::function<void(MailerRun&)> arrange;
    int exit_code;
    std::string system_line;  // row 10
    std::string report;       // the first text of a row below it
  };
  // The programs fail on different limits, each set one below kSealingMemory. VX2FD meets a
  // largest block that is too small and stops with runtime error 203; VX2IM meets too little free
  // memory and ends with its own message and code 250.
  const Ending e =
      Fd() ? Ending{[](MailerRun& r) { r.p.memory.largest = MailerSystemFile::kSealingMemory - 1; }, 203,
                    "Writing C:\\MAILER\\SETUP.FD", "Runtime error 203 at 0000:0531."}
           : Ending{[](MailerRun& r) { r.p.memory.free = MailerSystemFile::kSealingMemory - 1; }, 250,
                    "Writing : C:\\MAILER\\FD.SYS.", "Unable to write FD.SYS, not enough memory."};
  MailerCase c = BasicCase();
  c.areas.areas = {Area("AREA")};
  MailerRun run(m().mailer, c);
  run.Install();
  e.arrange(run);
  EXPECT_EQ(run.Run(m().driver), e.exit_code);
  // The sealing fails after the system file's line is written. The tag AREA ends at column 18,
  // well within the blanks, so nothing of the area line remains on this row.
  EXPECT_EQ(run.Row(10), e.system_line);
  const std::vector<std::string> lines = run.p.ScreenLines();
  // Looks for the start of the report on any row, since only VX2IM's report has a fixed place,
  // checked below.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [&e](const std::string& l) { return l.rfind(e.report, 0) == 0; }));
  if (!Fd()) {
    EXPECT_EQ(run.Row(11), e.report);  // the system line first, then the report
  }
  run.ExpectFilesUnchanged();
}

INSTANTIATE_TEST_SUITE_P(BothMailers, MailerDriverTest, ::testing::Values(kFrontDoor, kInterMail),
                         ConverterName);

}  // namespace
}  // namespace vx
