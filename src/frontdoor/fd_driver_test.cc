/*
 * Runs the whole program over an in-memory set of files and checks the folder records, the saved
 * setup record and the screen. A test describes its input in a MailerCase, which MailerRun
 * installs before running RunFrontDoor. Most checks read the output at the offsets of
 * folder_record; those on SETUP.FD use literal offsets, so they do not follow a changed constant.
 */
#include "frontdoor/fd_driver.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/frame.h"
#include "testing/mailer_run.h"

namespace vx {
namespace {

using mailer_test::BasicCase;
using mailer_test::Mailer;
using mailer_test::MailerCase;
using mailer_test::MailerRun;
using mailer_test::Padded;
using testing::AreaSpec;

// The path follows from the tag, so areas with different tags get different directories. The other
// fields keep the defaults of AreaSpec until a test sets them.
AreaSpec Area(const std::string& tag) {
  AreaSpec a;
  a.tag = tag;
  a.path = "C:\\MSG\\" + tag + "\\";
  return a;
}

/// Runs VX2FD over `c` and returns the run for inspection.
std::unique_ptr<MailerRun> RunCase(const MailerCase& c, std::vector<std::string> arguments = {}) {
  auto run = std::make_unique<MailerRun>(Mailer::kFrontDoor, c);
  run->Install();
  // Explicit arguments replace the command line that would be built from the case's switches; the
  // two are not merged.
  if (arguments.empty()) run->SetArguments(c.switches);
  else run->p.environment.arguments = std::move(arguments);
  // Only for runs that should succeed. A test that expects another exit code builds its own
  // MailerRun.
  EXPECT_EQ(run->Run(RunFrontDoor), 0);
  return run;
}

// Flags are the sum of a storage part and an area kind part, not a bitwise OR. Storage 1 with kind
// 3 shows the difference: 0x10000006 + 0x4000001C = 0x50000022, where OR would give 0x5000001E.
// For version 100 the stored storage byte is ignored and the board decides: boards 0 and 200 give
// the flags of storage 1, boards 201 and 65535 those of storage 2.
TEST(FrontDoorDriverTest, BehaviourFlagsByVersionStorageAndAreaKind) {
  struct Case {
    int version;
    std::uint8_t storage, kind;
    std::uint16_t board;
    std::optional<std::uint32_t> flags;  // none: no folder
  } cases[] = {
      {110, 0, 3, 5, 0x4000001C},   {110, 1, 3, 5, 0x50000022}, {110, 2, 0, 5, 0x80000000},
      {110, 3, 0, 5, std::nullopt}, {110, 7, 1, 5, 0x08000016}, {110, 4, 5, 5, 0x00000006},
      {110, 0, 6, 5, 0x00000000},   {110, 1, 4, 5, 0x10000016}, {102, 7, 0, 5, std::nullopt},
      {102, 11, 2, 5, std::nullopt}, {102, 4, 0, 5, 0x80000006}, {102, 1, 4, 5, 0x10000016},
      {100, 9, 0, 0, 0x90000006},   {100, 0, 1, 200, 0x18000016}, {100, 1, 2, 201, 0x40000000},
      {100, 3, 3, 65535, 0x4000001C},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.version) + " storage " + std::to_string(k.storage) + " kind " +
                 std::to_string(k.kind));
    MailerCase c = BasicCase();
    // Splits the number into its two version bytes: 102 becomes major 1, minor 2.
    c.vx.major = static_cast<std::uint8_t>(k.version / 100);
    c.vx.minor = static_cast<std::uint8_t>(k.version % 100);
    // Version 1.00 has shorter area records, so the area file must change along with the version
    // bytes in SETUP.VX.
    if (k.version == 100) c.areas.record_length = 242;
    AreaSpec a = Area("AREA");
    a.storage_kind = k.storage;
    a.area_kind = k.kind;
    a.board = k.board;
    c.areas.areas = {a};
    auto run = RunCase(c);
    const std::vector<std::uint8_t> folders = run->p.files.FileBytes(run->FolderFile());
    if (!k.flags) {
      // The skipped area leaves no record behind, not even a blank one.
      EXPECT_TRUE(folders.empty());
      continue;
    }
    ASSERT_EQ(folders.size(), folder_record::kSize);
    EXPECT_EQ(RecordReader(folders).Get(folder_record::kBehaviour), *k.flags);
    EXPECT_EQ(RecordReader(folders).Get(folder_record::kBoard), k.board);
  }
}

// The description file beats the area's description, which beats the tag. A source that is
// switched off, empty or without a line for the area falls through to the next one. Tags in the
// description file match without regard to case, and the last matching line wins.
TEST(FrontDoorDriverTest, TitlesFromTagDescriptionAndDescriptionsFile) {
  std::array<std::uint8_t, 51> raw{};
  // The explicit length of 17 keeps the NUL and the 13 characters after it. The title is expected
  // to carry all of them, so a copy that stops at the NUL fails this case.
  const std::string raw_text = std::string("RAW\0after the NUL", 17);
  std::copy(raw_text.begin(), raw_text.end(), raw.begin());
  struct Case {
    std::string name;
    AreaSpec area;
    FolderSwitches switches;
    std::vector<std::pair<std::string, std::string>> lines;
    std::string title;  // up to its padding
  };
  // The area is taken by value, so changing it leaves base as it was for the other cases.
  auto with = [](AreaSpec a, std::function<void(AreaSpec&)> change) {
    change(a);
    return a;
  };
  const AreaSpec base = Area("TAG.ONE");
  // Longer than a title can hold: 40 characters are kept and the 41st byte stays NUL.
  const std::string long_tag(45, 'L');
  const Case cases[] = {
      {"tag", base, {}, {}, "TAG.ONE"},
      {"long tag", Area(long_tag), {}, {}, std::string(40, 'L')},
      {"raw tag bytes", with(base, [&](AreaSpec& a) { a.raw_tag = raw; }), {}, {},
       raw_text},
      {"description", with(base, [](AreaSpec& a) { a.description = "Area one"; }), {true, false, false}, {},
       "Area one"},
      {"empty description", base, {true, false, false}, {}, "TAG.ONE"},
      {"description off", with(base, [](AreaSpec& a) { a.description = "Area one"; }), {}, {},
       "TAG.ONE"},
      {"file wins", with(base, [](AreaSpec& a) { a.description = "Area one"; }), {true, true, false},
       {{"tag.one", "From the file"}}, "From the file"},
      {"later line", base, {false, true, false},
       {{"TAG.ONE", "First"}, {"OTHER", "Other"}, {"Tag.One", "Second"}}, "Second"},
      {"no line", with(base, [](AreaSpec& a) { a.description = "Area one"; }), {true, true, false},
       {{"OTHER", "Other"}}, "Area one"},
      {"cut to 40", base, {false, true, false}, {{"TAG.ONE", std::string(50, 'd')}},
       std::string(40, 'd')},
      {"shorter than the tag", Area(long_tag), {false, true, false}, {{long_tag, "Short"}}, "Short"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    MailerCase c = BasicCase();
    c.areas.areas = {k.area};
    c.switches = k.switches;
    c.descriptions = k.lines;
    auto run = RunCase(c);
    const std::vector<std::uint8_t> folders = run->p.files.FileBytes(run->FolderFile());
    ASSERT_EQ(folders.size(), folder_record::kSize);
    // Compares all 41 bytes, not just the text before the NUL. In the last case, remains of the
    // long tag behind "Short" would show up here.
    EXPECT_EQ(RecordReader(folders).Raw(folder_record::kTitle.offset, 41), Padded(k.title, 41));
  }
}

TEST(FrontDoorDriverTest, DescriptionsFromTheSecondFileWhenTheFirstIsMissing) {
  MailerCase c = BasicCase();
  c.areas.areas = {Area("ONE")};
  c.descriptions = {{"ONE", "From VX2RA.DES"}};
  c.switches.external = true;
  MailerRun run(Mailer::kFrontDoor, c);
  // Installs the descriptions under the second name only, so the program's first attempt,
  // VX2IM.DES, has to fail before this file is tried.
  run.Install("VX2RA.DES");
  run.SetArguments(c.switches);
  ASSERT_EQ(run.Run(RunFrontDoor), 0);
  run.ExpectModelOutput();
}

TEST(FrontDoorDriverTest, GroupsortKeepsEachAreasTitle) {
  MailerCase c = BasicCase();
  const char* tags[] = {"ZULU", "alpha", "ALPHA", "MIKE"};
  const char groups[] = {'A', 'B', 'B', 'A'};
  for (int i = 0; i < 4; ++i) {
    AreaSpec a = Area(tags[i]);
    a.group = groups[i];
    // Numbers the areas in file order, so the board in each folder tells which area it came from
    // after sorting.
    a.board = static_cast<std::uint16_t>(i + 1);
    c.areas.areas.push_back(a);
  }
  // Two areas have a line and two do not. A title looked up by position instead of by area would
  // therefore land on the wrong folder or replace a plain tag.
  c.descriptions = {{"ZULU", "Zulu title"}, {"mike", "Mike title"}};
  c.switches = {false, true, true};
  auto run = RunCase(c);
  const std::vector<std::uint8_t> folders = run->p.files.FileBytes(run->FolderFile());
  ASSERT_EQ(folders.size(), 4 * folder_record::kSize);
  // Group A: MIKE, ZULU; group B: ALPHA before alpha in byte order.
  const std::pair<std::uint16_t, std::string> expected[] = {
      {4, "Mike title"}, {1, "Zulu title"}, {3, "ALPHA"}, {2, "alpha"}};
  for (std::size_t i = 0; i < 4; ++i) {
    const RecordReader r(folders.data() + i * folder_record::kSize, folder_record::kSize);
    EXPECT_EQ(r.Get(folder_record::kBoard), expected[i].first);
    EXPECT_EQ(r.Text(folder_record::kTitle), expected[i].second);
  }
  run->ExpectModelOutput();
}

// Areas are handled in order and share the tables, so each expected index depends on the rows
// before it. Both indexes count from 0: slot 5 is stored as 4 and address entry 2 as 1.
TEST(FrontDoorDriverTest, OriginSlotsAndAddressEntries) {
  MailerCase c = BasicCase();
  for (int n = 0; n < 4; ++n) c.vx.origin_lines[static_cast<std::size_t>(n)] = "Line " + std::to_string(n + 1);
  c.vx.akas = {{2, 280, 1, 0}, {2, 280, 1, 5}, {1, 1, 1, 0}, {4, 4, 4, 4}};
  // Entry 1 is foreign and must survive; entry 2 already equals AKA 1, so that address must be
  // found and not added again.
  c.mailer.addresses = {{9, 9, 9, 9}, {2, 280, 1, 0}};
  struct AreaCase {
    std::uint8_t origin_number;
    std::string own_origin;
    std::uint8_t aka, storage;
    std::uint8_t origin_index, aka_index;  // expected
  } areas[] = {
      {0, "Own line", 0, 0, 4, 1},   // first empty slot is slot 5; AKA 1 is entry 2
      {0, "Own line", 1, 0, 4, 2},   // an equal line shares its slot; AKA 2 fills entry 3
      {0, "Line 2", 0, 0, 1, 1},     // so does a line of SETUP.VX
      {3, "Ignored", 1, 0, 2, 2},    // origin line 3 is in slot 3
      {0, "", 0, 0, 0, 1},           // no own line
      {21, "", 2, 0, 0, 3},          // no such origin line
      {0, "Jam line", 3, 3, 0, 0},   // no folder: neither a slot nor an entry
      {0, "After jam", 40, 0, 5, 4}, // AKA 41 does not exist: the zero address
  };
  for (const AreaCase& k : areas) {
    AreaSpec a = Area("AREA" + std::to_string(c.areas.areas.size()));
    a.origin_number = k.origin_number;
    a.origin = k.own_origin;
    a.aka = k.aka;
    a.storage_kind = k.storage;
    c.areas.areas.push_back(a);
  }
  auto run = RunCase(c);
  const std::vector<std::uint8_t> folders = run->p.files.FileBytes(run->FolderFile());
  // Eight areas go in, but the one with storage 3 gets no folder.
  ASSERT_EQ(folders.size(), 7 * folder_record::kSize);
  std::size_t record = 0;
  for (const AreaCase& k : areas) {
    // Skipped without advancing record, which counts folders in the file and not areas.
    if (k.storage == 3) continue;
    SCOPED_TRACE("record " + std::to_string(record));
    const RecordReader r(folders.data() + record++ * folder_record::kSize, folder_record::kSize);
    EXPECT_EQ(r.Get(folder_record::kOriginIndex), k.origin_index);
    EXPECT_EQ(r.Get(folder_record::kAka), k.aka_index);
  }
  const std::vector<std::uint8_t> setup = run->p.files.FileBytes(run->MailerFile());
  const RecordReader s(setup);
  const std::string slots[] = {"Line 1", "Line 2", "Line 3", "Line 4", "Own line", "After jam",
                               "", "", ""};
  // "Own line" appears once though two areas use it, and "After jam" follows it directly, which
  // shows that "Jam line" took no slot.
  for (std::size_t n = 0; n < 9; ++n) EXPECT_EQ(s.Raw(6560 + 61 * n, 61), Padded(slots[n], 61)) << n;
  // AKA 2 and AKA 3 were added in order of first use. The fifth entry stays zero: AKA 4 is named
  // only by the area without a folder, and the missing AKA 41 resolves to this free entry without
  // filling it.
  const FidoAddress table[] = {{9, 9, 9, 9}, {2, 280, 1, 0}, {2, 280, 1, 5}, {1, 1, 1, 0}, {0, 0, 0, 0}};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(s.Address({9976 + 8 * i}), table[i]) << i;
  run->ExpectModelOutput();
}

TEST(FrontDoorDriverTest, FullTablesGiveIndexZeroAndStayAsTheyWere) {
  MailerCase c = BasicCase();
  for (int n = 0; n < 20; ++n) c.vx.origin_lines[static_cast<std::size_t>(n)] = "Line " + std::to_string(n + 1);
  // Fills all eleven address entries, as the loop above fills all twenty origin slots. The area's
  // new line and address then find no room, and the run still succeeds.
  for (int i = 0; i < 11; ++i) c.mailer.addresses.push_back({3, static_cast<std::int16_t>(i + 1), 0, 0});
  AreaSpec a = Area("AREA");
  a.origin = "Own line";
  a.aka = 1;
  c.areas.areas = {a};
  auto run = RunCase(c);
  const std::vector<std::uint8_t> folders = run->p.files.FileBytes(run->FolderFile());
  const RecordReader r(folders);
  // Index 0 is also what the first slot would give, so the folder alone does not tell a full table
  // from a match there.
  EXPECT_EQ(r.Get(folder_record::kOriginIndex), 0);
  EXPECT_EQ(r.Get(folder_record::kAka), 0);
  run->ExpectModelOutput();
}

TEST(FrontDoorDriverTest, NoAreasGiveAnEmptyFolderFileAndASavedSetup) {
  MailerCase c = BasicCase();
  c.vx.origin_lines[0] = "The only line";
  auto run = RunCase(c);
  // Existence is checked apart from the size: with no areas the file must still be created.
  EXPECT_TRUE(run->p.files.HasFile(run->FolderFile()));
  EXPECT_TRUE(run->p.files.FileBytes(run->FolderFile()).empty());
  EXPECT_EQ(RecordReader(run->p.files.FileBytes(run->MailerFile())).Text({6560, 61}), "The only line");
  run->ExpectModelOutput();
}

TEST(FrontDoorDriverTest, SetupInTheCurrentDirectoryWhenFdIsNotSet) {
  MailerCase c = BasicCase();
  // The system path fills its whole field, which makes it unterminated.
  c.mailer.system_path = std::string(71, 'N');  // no NUL: FOLDER.FD in the current directory
  c.vx.origin_lines[0] = "Line one";
  MailerRun run(Mailer::kFrontDoor, c);
  run.p.environment.variables.erase("FD");
  // Placed by hand, because this test needs the setup file in the current directory and not where
  // the FD variable would lead.
  run.p.files.AddFile("/work/SETUP.FD", c.mailer.Bytes());
  run.p.files.AddFile("/c/VX/SETUP.VX", c.vx.Bytes());
  c.areas.AddTo(run.p.files, "/c/VX");
  ASSERT_EQ(run.Run(RunFrontDoor), 0);
  // The folder path is shown in full, while the setup line joins the setup's directory, empty
  // here, to the file name.
  EXPECT_EQ(run.Row(9), "Writing /work/FOLDER.FD.");
  EXPECT_EQ(run.Row(10), "Writing SETUP.FD");
  EXPECT_TRUE(run.p.files.HasFile("/work/FOLDER.FD"));
  EXPECT_EQ(RecordReader(run.p.files.FileBytes("/work/SETUP.FD")).Text({6560, 61}), "Line one");
}

TEST(FrontDoorDriverTest, SetupThatCannotBeSavedLeavesBothFiles) {
  MailerCase c = BasicCase();
  c.areas.areas = {Area("AREA")};
  MailerRun run(Mailer::kFrontDoor, c);
  // Keeps SETUP.FD away from the folder file's directory. Only the setup's directory turns
  // read-only below, so the folders can still be written aside and the failure comes at the save.
  run.p.environment.variables["FD"] = "C:\\SETUP";
  run.Install();
  // Leaves a single SETUP.FD, the one the variable points to.
  run.p.files.Remove("C:\\MAILER\\SETUP.FD");
  run.p.files.AddFile("/c/SETUP/SETUP.FD", c.mailer.Bytes());
  run.p.files.SetReadOnly("/c/SETUP", true);
  EXPECT_EQ(run.Run(RunFrontDoor), 250);
  EXPECT_EQ(run.Row(11), "Error writing SETUP.FD");
  EXPECT_EQ(run.Colour(11), colour::kLightRed);
  EXPECT_EQ(run.CursorRow(), 11);
  EXPECT_EQ(run.p.files.FileBytes("/c/SETUP/SETUP.FD"), c.mailer.Bytes());
  // The new folders were complete but must not replace the old ones, since the setup they refer to
  // was not saved.
  EXPECT_EQ(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
  // Both directories are checked, as each could hold a temporary file.
  EXPECT_TRUE(run.Leftovers().empty());
  EXPECT_TRUE(run.Leftovers("/c/SETUP").empty());
}

}  // namespace
}  // namespace vx
