#include "intermail/im_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "common/frame.h"
#include "mailer/mailer_system_file.h"
#include "testing/mailer_run.h"

namespace vx {
namespace {

using mailer_test::BasicCase;
using mailer_test::Expected;
using mailer_test::FaultyFiles;
using mailer_test::GenerateCase;
using mailer_test::Mailer;
using mailer_test::MailerCase;
using mailer_test::MailerRun;
using mailer_test::Model;
using mailer_test::Padded;
using testing::AreaSpec;

namespace im = im_folder_record;

AreaSpec Area(const std::string& tag) {
  AreaSpec a;
  a.tag = tag;
  a.path = "C:\\MSG\\" + tag + "\\";
  return a;
}

std::unique_ptr<MailerRun> RunCase(const MailerCase& c, int exit_code = 0) {
  auto run = std::make_unique<MailerRun>(Mailer::kInterMail, c);
  run->Install();
  run->SetArguments(c.switches);
  EXPECT_EQ(run->Run(RunInterMail), exit_code);
  return run;
}

void ExpectModelOutput(const MailerRun& run) {
  const Expected e = Model(run.c, Mailer::kInterMail);
  EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()), e.folders);
  EXPECT_EQ(run.p.files.FileBytes(run.MailerFile()), e.mailer_file);
  EXPECT_EQ(run.TimeSlices(), e.time_slices);
  EXPECT_TRUE(run.Leftovers().empty());
  run.ExpectSealed();
}

/// The records of the run's IMFOLDER.CFG.
std::vector<std::vector<std::uint8_t>> Records(const MailerRun& run) {
  const std::vector<std::uint8_t> bytes = run.p.files.FileBytes(run.FolderFile());
  std::vector<std::vector<std::uint8_t>> records;
  for (std::size_t at = 0; at + im::kSize <= bytes.size(); at += im::kSize)
    records.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + im::kSize));
  return records;
}

TEST(InterMailDriverTest, GeneratedConfigurationsGiveTheModelsFiles) {
  std::mt19937 rng(2030);
  for (int version : {100, 101, 102, 110, 200}) {
    for (int s = 0; s < 8; ++s) {
      MailerCase c = GenerateCase(rng, Mailer::kInterMail, version);
      c.switches = {(s & 1) != 0, (s & 2) != 0, (s & 4) != 0};
      SCOPED_TRACE("version " + std::to_string(version) + " switches " + std::to_string(s) +
                   " areas " + std::to_string(c.areas.areas.size()));
      auto run = RunCase(c);
      ExpectModelOutput(*run);
    }
  }
}

TEST(InterMailDriverTest, AreaFileReadRecordByRecordGivesTheSameRun) {
  mailer_test::ExpectTheSameRunsReadingRecordByRecord(Mailer::kInterMail, RunInterMail);
}

TEST(InterMailDriverTest, RecordLengthAndLinkSlotsFromTheHeader) {
  struct Case {
    std::uint16_t record_length, link_slots;
  } cases[] = {{244, 0}, {244, 1}, {244, 3}, {242, 2}, {250, 2}, {300, 501}, {244, 600}};
  std::mt19937 rng(7);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.record_length) + " bytes, " + std::to_string(k.link_slots) + " slots");
    MailerCase c = GenerateCase(rng, Mailer::kInterMail, 110);
    c.areas.record_length = k.record_length;
    c.areas.link_slots = k.link_slots;
    // Zone 1 in the byte after a short record would read as storage kind 1.
    for (AreaSpec& a : c.areas.areas) a.links = {{1, 280, static_cast<std::int16_t>(a.board), 3}, {9, 9, 9, 9}};
    auto run = RunCase(c);
    ExpectModelOutput(*run);
    for (const auto& r : Records(*run))
      EXPECT_EQ(RecordReader(r).Address(im::kAddress).zone, k.link_slots > 0 ? 1 : 0);
  }
}

TEST(InterMailDriverTest, FileTypeAndBehaviourFlags) {
  struct Case {
    int version;
    std::uint8_t storage, kind;
    std::uint16_t board;
    std::uint8_t file_type;
    std::uint32_t flags;
  } cases[] = {
      {110, 0, 0, 5, 0, 0x80000006},   {110, 1, 1, 5, 1, 0x18000016}, {110, 2, 2, 5, 0, 0x40000006},
      {110, 3, 3, 5, 4, 0x40000022},   {110, 4, 4, 5, 0, 0x00000016}, {110, 7, 5, 5, 0, 0x00000006},
      {102, 7, 0, 5, 0, 0x80000006},   {102, 3, 6, 5, 4, 0x00000006}, {100, 9, 0, 0, 1, 0x90000006},
      {100, 0, 3, 200, 1, 0x50000022}, {100, 1, 2, 201, 0, 0x40000006},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.version) + " storage " + std::to_string(k.storage) + " kind " +
                 std::to_string(k.kind));
    MailerCase c = BasicCase();
    c.vx.major = static_cast<std::uint8_t>(k.version / 100);
    c.vx.minor = static_cast<std::uint8_t>(k.version % 100);
    if (k.version == 100) c.areas.record_length = 242;
    AreaSpec a = Area("AREA");
    a.storage_kind = k.storage;
    a.area_kind = k.kind;
    a.board = k.board;
    c.areas.areas = {a};
    auto run = RunCase(c);
    const std::vector<std::uint8_t> bytes = run->p.files.FileBytes(run->FolderFile());
    ASSERT_EQ(bytes.size(), im::kSize);
    const RecordReader r(bytes);
    EXPECT_EQ(r.Get(im::kFileType), k.file_type);
    EXPECT_EQ(r.Get(im::kBehaviour), k.flags);
    EXPECT_EQ(r.Get(im::kBoard), k.board);
  }
}

TEST(InterMailDriverTest, FieldsOfARecord) {
  MailerCase c = BasicCase();
  c.areas.link_slots = 2;
  AreaSpec a = Area(std::string(45, 'T'));
  a.path = std::string(51, 'P');
  a.description = "Described";
  a.links = {{2, 280, 7, 1}};
  a.board = 77;
  c.areas.areas = {a};
  c.switches.description = true;
  c.mailer.ten_entries[0] = "x";
  c.mailer.ten_entries[2] = "y";
  c.mailer.ten_entries[9] = "z";
  auto run = RunCase(c);
  const std::vector<std::uint8_t> bytes = run->p.files.FileBytes(run->FolderFile());
  ASSERT_EQ(bytes.size(), im::kSize);
  const RecordReader r(bytes);
  EXPECT_EQ(r.Raw(0, 65), std::string(50, 'P') + std::string(15, '\0'));
  EXPECT_EQ(r.Raw(im::kAreaTag.offset, 39), std::string(39, 'T'));
  EXPECT_EQ(r.Raw(im::kTitle.offset, 41), Padded("Described", 41));
  EXPECT_EQ(r.Address(im::kAddress), (FidoAddress{2, 280, 7, 1}));
  EXPECT_EQ(r.Get(im::kFixed), 0xFFFFFFFFu);
  EXPECT_EQ(r.Get(im::kAccessMask), 0x205u);
  EXPECT_EQ(r.Get(im::kBoard), 77);
  EXPECT_EQ(r.Raw(162, 4), std::string(4, '\0'));
  EXPECT_EQ(r.Raw(174, 12), std::string(12, '\0'));
  ExpectModelOutput(*run);
}

TEST(InterMailDriverTest, AccessMaskFromTheTenEntryTable) {
  for (bool all : {true, false}) {
    MailerCase c = BasicCase();
    c.areas.areas = {Area("ONE"), Area("TWO")};
    if (all)
      for (std::string& entry : c.mailer.ten_entries) entry = "present";
    auto run = RunCase(c);
    for (const auto& r : Records(*run))
      EXPECT_EQ(RecordReader(r).Get(im::kAccessMask), all ? 0x3FFu : 0u);
  }
}

TEST(InterMailDriverTest, TwentyOneAddressEntriesFromEntryZero) {
  MailerCase c = BasicCase();
  c.vx.akas = {{2, 280, 1, 0}, {1, 1, 1, 1}};
  for (int i = 0; i < 20; ++i) c.mailer.addresses.push_back({3, static_cast<std::int16_t>(i + 1), 0, 0});
  c.mailer.addresses[0] = {2, 280, 1, 0};
  AreaSpec first = Area("FIRST"), last = Area("LAST"), none = Area("NONE");
  last.aka = 1;
  none.aka = 1;
  c.areas.areas = {first, last};
  auto run = RunCase(c);
  auto records = Records(*run);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(RecordReader(records[0]).Get(im::kAka), 0);
  EXPECT_EQ(RecordReader(records[1]).Get(im::kAka), 20);
  EXPECT_EQ(RecordReader(run->p.files.FileBytes(run->MailerFile())).Address({13829 + 8 * 20}),
            (FidoAddress{1, 1, 1, 1}));
  ExpectModelOutput(*run);

  c.mailer.addresses.push_back({4, 4, 4, 4});  // all 21 taken
  c.areas.areas = {none};
  auto full = RunCase(c);
  records = Records(*full);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(RecordReader(records[0]).Get(im::kAka), 0);
  ExpectModelOutput(*full);
}

TEST(InterMailDriverTest, OriginIndexAsForFrontDoor) {
  MailerCase c = BasicCase();
  c.vx.origin_lines[0] = "Line 1";
  AreaSpec own = Area("OWN"), numbered = Area("NUMBERED"), twice = Area("TWICE");
  own.origin = "Own line";
  twice.origin = "Own line";
  numbered.origin_number = 20;
  c.areas.areas = {own, numbered, twice};
  auto run = RunCase(c);
  const auto records = Records(*run);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(RecordReader(records[0]).Get(im::kOriginIndex), 1);
  EXPECT_EQ(RecordReader(records[1]).Get(im::kOriginIndex), 19);
  EXPECT_EQ(RecordReader(records[2]).Get(im::kOriginIndex), 1);  // shares the slot
  ExpectModelOutput(*run);
}

/// Each text written over the one before from column 1, as the row shows it.
std::string Overwritten(const std::vector<std::string>& texts) {
  std::string row;
  for (const std::string& t : texts) {
    if (row.size() < t.size()) row.resize(t.size(), ' ');
    row.replace(0, t.size(), t);
  }
  for (char& ch : row)
    if (ch == '\0') ch = ' ';
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

TEST(InterMailDriverTest, StatusLinesOfARun) {
  MailerCase c = BasicCase();
  c.mailer.system_path = "c:\\mailer\\";
  AreaSpec shown = Area("A_TAG_OF_FORTY_FIVE_CHARACTERS_THAT_SHOWS_ITS_END");
  AreaSpec hidden = Area("HIDDEN");
  hidden.options = 0x0004;  // no record and no line
  c.areas.areas = {shown, hidden};
  MailerRun run(Mailer::kInterMail, c);
  run.p.environment.variables["IM"] = "c:\\mailer";
  run.Install();
  ASSERT_EQ(run.Run(RunInterMail), 0);
  EXPECT_EQ(run.Row(7), "Assuming: InterMail v2.26 - v2.30");
  EXPECT_EQ(run.Row(8), "Reading : Vexlo v1.10 configuration.");
  EXPECT_EQ(run.Row(9), "Writing : C:\\MAILER\\IMFOLDER.CFG.");
  const std::string area_line = "Writing area: " + Padded(shown.tag, 51) + std::string(7, ' ');
  EXPECT_EQ(run.Row(10), Overwritten({area_line, std::string(49, ' '), "Writing : C:\\MAILER\\FD.SYS."}));
  EXPECT_EQ(run.Row(11), "");
  for (int row = 8; row <= 10; ++row) EXPECT_EQ(run.Colour(row), colour::kCyan) << row;
  EXPECT_EQ(run.CursorRow(), 11);
  EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()).size(), im::kSize);
}

TEST(InterMailDriverTest, UsageScreen) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{"-g"}, {"d", "EXT"}}) {
    MailerRun run(Mailer::kInterMail, BasicCase());
    run.Install();
    run.p.environment.arguments = arguments;
    ASSERT_EQ(run.Run(RunInterMail), 0);
    EXPECT_EQ(run.Row(8), "Usage   : VX2IM < commands >");
    EXPECT_EQ(run.Row(10), "Commands:");
    EXPECT_EQ(run.Row(12), "Description or d    Use Vexlo Area manager descriptions instead of AREA tag");
    EXPECT_EQ(run.Row(13), "External    or e    Use External desciption file instead of AREA tag");
    EXPECT_EQ(run.Row(14), "Groupsort   or g    Sort folders by group");
    EXPECT_EQ(run.CursorRow(), 16);
    run.ExpectFilesUnchanged();
  }
}

TEST(InterMailDriverTest, TimeSliceBeforeTheWalkAndEveryTenthArea) {
  for (int count : {4, 9, 10, 25}) {
    MailerCase c = BasicCase();
    for (int i = 0; i < count; ++i) {
      c.areas.areas.push_back(Area("AREA" + std::to_string(i)));
      if (i % 3 == 0) c.areas.areas.back().options = 0x0004;  // counted all the same
    }
    auto run = RunCase(c);
    EXPECT_EQ(run->TimeSlices(), 1 + count / 10) << count;
  }
}

TEST(InterMailDriverTest, FailureRowsLeaveTheOldFiles) {
  struct Case {
    std::string name;
    std::function<void(MailerRun&)> arrange;
    std::string line;
    int colour, row;
    bool advance;
    int exit_code;
  } cases[] = {
      {"no SETUP.VX", [](MailerRun& r) { r.p.files.Remove("C:\\VX\\SETUP.VX"); },
       "Unable to open C:\\VX\\SETUP.VX (Not Found).", 12, 8, true, 250},
      {"no FD.SYS", [](MailerRun& r) { r.p.files.Remove("C:\\MAILER\\FD.SYS"); },
       "Unable to open C:\\MAILER\\FD.SYS", 12, 9, true, 250},
      {"no FD.SYS, IM not set",
       [](MailerRun& r) { r.p.environment.variables.erase("IM"); },
       "Unable to open /WORK/FD.SYS", 12, 9, true, 250},
      {"short FD.SYS",
       [](MailerRun& r) {
         r.c.mailer.cut_at = 14698;
         r.p.files.AddFile(r.MailerFile(), r.c.mailer.Bytes());
       },
       "Error reading FD.SYS", 12, 9, true, 250},
      {"revision 0x0101",
       [](MailerRun& r) {
         r.c.mailer.revision = 0x0101;
         r.p.files.AddFile(r.MailerFile(), r.c.mailer.Bytes());
       },
       "System file revision level mismatch", 12, 9, true, 250},
      {"read-only FD.SYS", [](MailerRun& r) { r.p.files.SetReadOnly(r.MailerFile(), true); },
       "Unable to open C:\\MAILER\\FD.SYS", 12, 9, true, 250},
      {"no area index", [](MailerRun& r) { r.p.files.Remove("C:\\VX\\AREAFILE.VXX"); },
       "Unable to open C:\\VX\\AREAFILE.VXX (not found)", 12, 9, true, 255},
      {"no area file", [](MailerRun& r) { r.p.files.Remove("C:\\VX\\AREAFILE.VX"); },
       "Unable to find AREAFILE.VX", 12, 9, false, 250},
      {"read-only IMFOLDER.CFG", [](MailerRun& r) { r.p.files.SetReadOnly(r.FolderFile(), true); },
       "Unable to write to C:\\MAILER\\IMFOLDER.CFG", 12, 9, true, 250},
      {"read-only IMFOLDER.CFG named in lower case",
       [](MailerRun& r) {
         r.c.mailer.system_path = "/c/mailer/";
         r.p.files.AddFile(r.MailerFile(), r.c.mailer.Bytes());
         r.p.files.SetReadOnly(r.FolderFile(), true);
       },
       "Unable to write to /C/MAILER/IMFOLDER.CFG", 12, 9, true, 250},
      {"no descriptions file",
       [](MailerRun& r) {
         r.p.files.Remove("/opt/vx/VX2IM.DES");
         r.p.environment.arguments = {"external"};
       },
       "Unable to read external descriptions file", 14, 9, true, 250},
      {"no memory for sealing",
       [](MailerRun& r) { r.p.memory.free = MailerSystemFile::kSealingMemory - 1; },
       "Unable to write FD.SYS, not enough memory.", 12, 11, false, 250},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MailerCase c = BasicCase();
    c.vx.origin_lines[0] = "Line";
    AreaSpec a = Area("AREA");
    a.origin = "Own";
    c.areas.areas = {a};
    MailerRun run(Mailer::kInterMail, c);
    run.Install();
    k.arrange(run);
    const std::vector<std::uint8_t> system_before = run.p.files.FileBytes(run.MailerFile());
    EXPECT_EQ(run.Run(RunInterMail), k.exit_code);
    EXPECT_EQ(run.Row(k.row), k.line);
    EXPECT_EQ(run.Colour(k.row), k.colour);
    EXPECT_EQ(run.CursorRow(), k.row + (k.advance ? 1 : 0));
    EXPECT_EQ(run.Row(k.row + 1), "");
    EXPECT_TRUE(run.p.screen.CursorVisible());
    EXPECT_EQ(run.p.files.FileBytes(run.MailerFile()), system_before);
    EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
    EXPECT_TRUE(run.Leftovers().empty());
  }
}

TEST(InterMailDriverTest, BothNewFilesAreOnDiskBeforeTheyGoInOneAfterTheOther) {
  mailer_test::ExpectBothFilesGoInTogether(Mailer::kInterMail, RunInterMail);
}

TEST(InterMailDriverTest, NoMemoryForSealingShowsTheSystemLineFirst) {
  MailerCase c = BasicCase();
  c.areas.areas = {Area("AREA")};
  MailerRun run(Mailer::kInterMail, c);
  run.Install();
  run.p.memory.free = MailerSystemFile::kSealingMemory - 1;
  EXPECT_EQ(run.Run(RunInterMail), 250);
  EXPECT_EQ(run.Row(10), "Writing : C:\\MAILER\\FD.SYS.");
  EXPECT_EQ(run.Row(11), "Unable to write FD.SYS, not enough memory.");
}

TEST(InterMailDriverTest, InputOutputErrorsStopTheRunAndLeaveTheOldFiles) {
  struct Case {
    std::string file;
    FaultyFiles::Faults faults;
    int exit_code;
    std::string report;  // empty: "Error writing FD.SYS" instead
  } cases[] = {
      {"AREAFILE.VX", {.read = 100}, 100, "Runtime error 100 at 0000:0602."},
      {"*TEMP*", {.write = 101}, 101, "Runtime error 101 at 0000:0607."},
      {"FD.SYS", {.read = 100}, 100, "Runtime error 100 at 0000:0521."},
      {"FD.SYS", {.replace = 5}, 250, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file + " " + std::to_string(k.exit_code));
    MailerCase c = BasicCase();
    c.areas.areas = {Area("AREA")};
    MailerRun run(Mailer::kInterMail, c);
    run.Install();
    FaultyFiles files(run.p.files);
    files.faults[k.file] = k.faults;
    EXPECT_EQ(run.RunOver(files, RunInterMail), k.exit_code);
    const std::vector<std::string> lines = run.p.ScreenLines();
    if (k.report.empty()) {
      EXPECT_EQ(run.Row(11), "Error writing FD.SYS");
    } else {
      // Below every status line, none of them overwritten, the cursor below it.
      ASSERT_GE(lines.size(), 9u);
      EXPECT_EQ(lines.back(), k.report);
      EXPECT_EQ(lines[7].rfind("Reading : Vexlo v", 0), 0u) << lines[7];
      EXPECT_EQ(run.CursorRow(), static_cast<int>(lines.size()) + 1);
    }
    run.ExpectFilesUnchanged();
  }
}

}  // namespace
}  // namespace vx
