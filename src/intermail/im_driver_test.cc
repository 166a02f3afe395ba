/*
 * Runs the whole converter on installations in memory and checks the folder and mailer files it
 * leaves. Each test shapes a MailerCase, passes it to RunCase, then reads fields from the records
 * or has ExpectModelOutput check the run's output. Expected values are mostly written out as
 * numbers, so a change to the record layout or the flag rules shows up here.
 */
#include "intermail/im_driver.h"

#include <gtest/gtest.h>

#include <random>

#include "common/frame.h"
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

namespace im = im_folder_record;

// Gives each tag its own directory, so areas in one case do not share a path.
AreaSpec Area(const std::string& tag) {
  AreaSpec a;
  a.tag = tag;
  a.path = "C:\\MSG\\" + tag + "\\";
  return a;
}

// Installs the files before the run and returns the run itself, because the tests read the
// resulting files from it. A wrong exit code is recorded but does not end the test.
std::unique_ptr<MailerRun> RunCase(const MailerCase& c, int exit_code = 0) {
  auto run = std::make_unique<MailerRun>(Mailer::kInterMail, c);
  run->Install();
  run->SetArguments(c.switches);
  EXPECT_EQ(run->Run(RunInterMail), exit_code);
  return run;
}

/// The records of the run's IMFOLDER.CFG.
std::vector<std::vector<std::uint8_t>> Records(const MailerRun& run) {
  const std::vector<std::uint8_t> bytes = run.p.files.FileBytes(run.FolderFile());
  std::vector<std::vector<std::uint8_t>> records;
  // Takes whole records only; bytes left over at the end are not returned, so tests that care
  // about the exact length check the file size themselves.
  for (std::size_t at = 0; at + im::kSize <= bytes.size(); at += im::kSize)
    records.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + im::kSize));
  return records;
}

TEST(InterMailDriverTest, RecordLengthAndLinkSlotsFromTheHeader) {
  struct Case {
    std::uint16_t record_length, link_slots;
  } cases[] = {{244, 0}, {244, 1}, {244, 3}, {242, 2}, {250, 2}, {300, 501}, {244, 600}};
  // The fixed seed repeats the same areas on each run. The generator is shared by the cases, so
  // reordering them changes what each one gets.
  std::mt19937 rng(7);
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.record_length) + " bytes, " + std::to_string(k.link_slots) + " slots");
    MailerCase c = GenerateCase(rng, Mailer::kInterMail, 110);
    // Set after generation so that the table's header values replace the generated ones.
    c.areas.record_length = k.record_length;
    c.areas.link_slots = k.link_slots;
    // Zone 1 in the byte after a short record would read as storage kind 1.
    for (AreaSpec& a : c.areas.areas) a.links = {{1, 280, static_cast<std::int16_t>(a.board), 3}, {9, 9, 9, 9}};
    auto run = RunCase(c);
    run->ExpectModelOutput();
    // The first link is in zone 1, so one slot is enough to bring its address into the record.
    // With no slots the links are not stored and the zone stays 0.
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
  // In the 1.00 rows the file type follows the board, not the storage: storage 9 with board 0 and
  // storage 0 with board 200 expect type 1, storage 1 with board 201 expects 0. Type 1 also adds
  // 0x10000000 to the flags: kind 0 gives 0x80000006 with type 0 and 0x90000006 with type 1.
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.version) + " storage " + std::to_string(k.storage) + " kind " +
                 std::to_string(k.kind));
    MailerCase c = BasicCase();
    // The table holds major * 100 + minor, so 102 becomes major 1, minor 2.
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
    // Has to stop the test on failure, since the reads below need one full record.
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
  // Tag and path are longer than their fields, to show where each is cut: 45 characters come back
  // as 39, and 51 as 50.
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
  // The path keeps 50 characters, and the remaining 15 of its 65 bytes must be zero.
  EXPECT_EQ(r.Raw(0, 65), std::string(50, 'P') + std::string(15, '\0'));
  EXPECT_EQ(r.Raw(im::kAreaTag.offset, 39), std::string(39, 'T'));
  EXPECT_EQ(r.Raw(im::kTitle.offset, 41), Padded("Described", 41));
  EXPECT_EQ(r.Address(im::kAddress), (FidoAddress{2, 280, 7, 1}));
  EXPECT_EQ(r.Get(im::kFixed), 0xFFFFFFFFu);
  // Entry n of the table sets bit n, counted from 0: entries 0, 2 and 9 give 0x001 + 0x004 + 0x200
  // = 0x205.
  EXPECT_EQ(r.Get(im::kAccessMask), 0x205u);
  EXPECT_EQ(r.Get(im::kBoard), 77);
  EXPECT_EQ(r.Raw(162, 4), std::string(4, '\0'));
  EXPECT_EQ(r.Raw(174, 12), std::string(12, '\0'));
  run->ExpectModelOutput();
}

TEST(InterMailDriverTest, AccessMaskFromTheTenEntryTable) {
  for (bool all : {true, false}) {
    MailerCase c = BasicCase();
    c.areas.areas = {Area("ONE"), Area("TWO")};
    if (all)
      for (std::string& entry : c.mailer.ten_entries) entry = "present";
    auto run = RunCase(c);
    // The mask comes from the mailer's table and not from the area, so both records expect the
    // same value: all ten bits, 0x3FF, or none.
    for (const auto& r : Records(*run))
      EXPECT_EQ(RecordReader(r).Get(im::kAccessMask), all ? 0x3FFu : 0u);
  }
}

TEST(InterMailDriverTest, TwentyOneAddressEntriesFromEntryZero) {
  MailerCase c = BasicCase();
  c.vx.akas = {{2, 280, 1, 0}, {1, 1, 1, 1}};
  // Fills entries 0 to 19 of the 21, leaving entry 20 as the one free place. Entry 0 is then
  // replaced by the first AKA, so that one is found rather than added.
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
  // AKA 1 is not in the table, so it is added in the free entry 20 and the record refers to it
  // there.
  EXPECT_EQ(RecordReader(records[1]).Get(im::kAka), 20);
  // Each address takes 8 bytes, so entry 20 lies at 13829 + 160 = 13989.
  EXPECT_EQ(RecordReader(run->p.files.FileBytes(run->MailerFile())).Address({13829 + 8 * 20}),
            (FidoAddress{1, 1, 1, 1}));
  run->ExpectModelOutput();

  c.mailer.addresses.push_back({4, 4, 4, 4});  // all 21 taken
  c.areas.areas = {none};
  auto full = RunCase(c);
  records = Records(*full);
  ASSERT_EQ(records.size(), 1u);
  // With no free entry the AKA cannot be added, and the record falls back to index 0.
  EXPECT_EQ(RecordReader(records[0]).Get(im::kAka), 0);
  full->ExpectModelOutput();
}

TEST(InterMailDriverTest, OriginIndexAsForFrontDoor) {
  MailerCase c = BasicCase();
  // Takes slot 0, so the first line that an area brings itself goes to slot 1.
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
  // Origin numbers count from 1 and the index from 0, so number 20 becomes 19.
  EXPECT_EQ(RecordReader(records[1]).Get(im::kOriginIndex), 19);
  EXPECT_EQ(RecordReader(records[2]).Get(im::kOriginIndex), 1);  // shares the slot
  run->ExpectModelOutput();
}

TEST(InterMailDriverTest, TimeSliceBeforeTheWalkAndEveryTenthArea) {
  // The counts lie on both sides of the tenth area: 4 and 9 expect one release, 10 expects two and
  // 25 expects three, the first of them coming before the walk.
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

}  // namespace
}  // namespace vx
