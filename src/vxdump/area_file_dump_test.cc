/*
 * Tests the text dump of area files and their indexes on files built in memory by the area file
 * writer. A common sample of three areas is written to the fixture's file system, dumped by name,
 * and the printed sections, fields and warnings are compared with the values the sample was built
 * from. Later tests damage a copy of the sample, or state another record length, before writing
 * it. Warnings are compared as whole lists, so a missing, extra or misplaced one fails the test.
 */
#include <gtest/gtest.h>

#include "common/crc.h"
#include "testing/area_file_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

using testing::AreaFile;
using testing::AreaIndexSpec;
using testing::AreaSpec;

// With 3 link slots a block is 244 + 3 * 9 = 271 bytes, so the three blocks start at offsets 6,
// 277 and 548. The first area sets most of the numeric fields, the second has texts but no links,
// and the third has a link behind empty slots.
AreaFile Sample() {
  AreaFile file;
  file.link_slots = 3;
  AreaSpec fido;
  fido.tag = "FIDO.TEST";
  fido.description = "Fido test area";
  fido.board = 12;
  fido.group = 'B';
  fido.storage_kind = 1;
  fido.area_kind = 2;
  fido.origin_number = 3;
  fido.aka = 1;
  fido.options = 0x1004;
  fido.options2 = 0x04;
  fido.count_limit = 500;
  fido.age_limit = 30;
  fido.received_age_limit = 7;
  fido.links = {{2, 280, 2, 0}, {2, 280, 100, 1}};
  AreaSpec jam;
  // Lower case on purpose of the checksum test: the index CRC is taken over the upper-cased tag.
  jam.tag = "jam.area";
  jam.path = "C:\\JAM\\AREA";
  jam.origin = "Own origin of the JAM area";
  jam.storage_kind = 3;
  // Differs from the area's position, so the index test can tell the entry's number (77) from the
  // area it points at (2).
  jam.number = 77;
  AreaSpec last;
  last.tag = "LAST";
  // Two empty slots before the used one show whether the dump keeps slot numbers or counts links.
  last.links = {{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}};
  file.areas = {fido, jam, last};
  return file;
}

class AreaFileDumpTest : public DumpTest {};

TEST_F(AreaFileDumpTest, PrintsEachAreaBlockWithItsLinks) {
  const AreaFile file = Sample();
  file.AddTo(files, kDir);
  const Printed p = Dump("AREAFILE.VX");
  EXPECT_EQ(p.Value("header"), "first block at 6, record length 244, 3 link slots");
  EXPECT_EQ(p.Value("areas"), "3");

  const AreaSpec& fido = file.areas[0];
  const Printed first = p.Section("area 1 at offset " + std::to_string(file.RecordOffset(0)));
  EXPECT_EQ(first.Value("tag"), InQuotes(fido.tag));
  EXPECT_EQ(first.Value("description"), InQuotes(fido.description));
  EXPECT_EQ(first.Value("group"), std::string(1, fido.group));
  EXPECT_EQ(first.Value("area kind"), std::to_string(fido.area_kind));
  EXPECT_EQ(first.Value("storage kind"), "1 (board-numbered message base)");
  EXPECT_EQ(first.Value("board"), std::to_string(fido.board));
  EXPECT_EQ(first.Value("path"), "none");
  EXPECT_EQ(first.Value("origin"), "3 (SETUP.VX line 3)");
  EXPECT_EQ(first.Value("own origin line"), "none");
  EXPECT_EQ(first.Value("options"), "0x1004 (no folder, private only)");
  EXPECT_EQ(first.Value("options 2"), "0x04 (not offered)");
  EXPECT_EQ(first.Value("AKA"), "2 (index 1)");
  EXPECT_EQ(first.Value("count limit"), std::to_string(fido.count_limit));
  EXPECT_EQ(first.Value("age limit"), std::to_string(fido.age_limit) + " days");
  EXPECT_EQ(first.Value("received age limit"), std::to_string(fido.received_age_limit) + " days");
  const Printed links = first.Section("links");
  // The third slot is empty and must not produce a line; the count proves it, as the value checks
  // below would not.
  ASSERT_EQ(links.lines.size(), fido.links.size());
  EXPECT_EQ(links.Value("slot 1"), AddressText(fido.links[0]));
  EXPECT_EQ(links.Value("slot 2"), AddressText(fido.links[1]));

  const AreaSpec& jam = file.areas[1];
  const Printed second = p.Section("area 2 at offset " + std::to_string(file.RecordOffset(1)));
  EXPECT_EQ(second.Value("tag"), InQuotes(jam.tag));
  EXPECT_EQ(second.Value("storage kind"), "3 (JAM message base)");
  EXPECT_EQ(second.Value("path"), InQuotes(jam.path));
  EXPECT_EQ(second.Value("origin"), "0 (own line)");
  EXPECT_EQ(second.Value("own origin line"), InQuotes(jam.origin));
  EXPECT_TRUE(second.Section("links").Has("none"));

  // Empty slots are passed over, the slot numbers kept.
  const Printed third =
      p.Section("area 3 at offset " + std::to_string(file.RecordOffset(2))).Section("links");
  ASSERT_EQ(third.lines.size(), 1u);
  EXPECT_EQ(third.Value("slot 3"), AddressText(file.areas[2].links[2]));
  EXPECT_TRUE(p.Warnings().empty());
}

// The file is asked for in lower case while the index is reported under its upper-case name, so
// finding the index must not depend on the case typed. Its 30 bytes are three entries of 10.
TEST_F(AreaFileDumpTest, ChecksTheIndexBesideIt) {
  const AreaFile file = Sample();
  file.AddTo(files, kDir);
  const Printed index =
      Dump("areafile.vx").Section(std::string("index ") + kDir + "AREAFILE.VXX (30 bytes)");
  const std::vector<AreaIndexSpec> entries = file.IndexEntries();
  // Stops here on a wrong count, before the loop compares entry by entry.
  ASSERT_EQ(index.Value("entries"), "3");
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(index.Value("entry " + std::to_string(i + 1)),
              "number " + std::to_string(entries[i].number) + ", offset " +
                  std::to_string(entries[i].offset) + " = area " + std::to_string(i + 1) + " " +
                  InQuotes(file.areas[i].tag) + ", CRC " +
                  HexText(UpperCrc32(file.areas[i].tag), 8) + " ok");
  EXPECT_TRUE(index.Warnings().empty());
}

TEST_F(AreaFileDumpTest, ReportsEachKindOfIndexFault) {
  AreaFile file = Sample();
  // A separate copy: the edits below leave the file as it was until file.index is set, so the
  // later calls of file.IndexEntries() still return undamaged entries.
  std::vector<AreaIndexSpec> entries = file.IndexEntries();
  const std::uint32_t wrong_crc = UpperCrc32("OTHER.TAG");
  entries[0].tag_crc = wrong_crc;       // CRC of another tag
  entries[1].offset += 1;               // not at a block
  entries[2] = file.IndexEntries()[0];  // area 1 twice, area 3 missing
  // Brings back the correct entry of area 2, so that area 3 is the only one left without an entry.
  entries.push_back(file.IndexEntries()[1]);
  file.index = entries;
  file.AddTo(files, kDir);
  std::vector<std::uint8_t> index = file.IndexBytes();
  // Four entries and 4 more bytes make 44, which leaves a remainder of 4.
  index.resize(index.size() + 4, 0xAA);  // a partial entry
  // Has to come after AddTo(), which writes an index without the extra bytes.
  Add("AREAFILE.VXX", index);

  // The expected order is the order of printing: the size of the index first, then the entries,
  // then the areas without one.
  const std::vector<std::string> warnings = Dump("AREAFILE.VX").Warnings();
  const std::vector<std::string> expected = {
      "a partial entry at the end: 4 of 10 bytes",
      "entry 1: CRC " + HexText(wrong_crc, 8) + " stored, the tag gives " +
          HexText(UpperCrc32(file.areas[0].tag), 8),
      "entry 2: offset " + std::to_string(entries[1].offset) + " is not the start of an area block",
      "entry 3: the same area as entry 1",
      "area 3 \"LAST\" has no index entry",
  };
  EXPECT_EQ(warnings, expected);
}

// With no area file consulted, the entries carry neither an area number nor an "ok" after the CRC.
TEST_F(AreaFileDumpTest, IndexAloneListsItsEntries) {
  const AreaFile file = Sample();
  file.AddTo(files, kDir);
  const Printed p = Dump("AREAFILE.VXX");
  const std::vector<AreaIndexSpec> entries = file.IndexEntries();
  EXPECT_EQ(p.Value("entries"), std::to_string(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i)
    EXPECT_EQ(p.Value("entry " + std::to_string(i + 1)),
              "number " + std::to_string(entries[i].number) + ", offset " +
                  std::to_string(entries[i].offset) + ", CRC " + HexText(entries[i].tag_crc, 8));
}

// At 242 bytes the record ends before the storage kind and options 2: the first is printed as not
// stored, the second is left out, which Value() answers with nullopt. Reading slot 2 correctly
// shows that the links are looked for after the stated length and not after 244 bytes.
TEST_F(AreaFileDumpTest, OldLayoutRecordsHaveNoStorageKind) {
  AreaFile file = Sample();
  file.record_length = 242;
  file.AddTo(files, kDir);
  const Printed p = Dump("AREAFILE.VX");
  EXPECT_EQ(p.Value("header"), "first block at 6, record length 242, 3 link slots");
  const Printed first = p.Section("area 1 at offset 6");
  EXPECT_EQ(first.Value("storage kind"), "not stored (1.00 layout)");
  EXPECT_EQ(first.Value("options 2"), std::nullopt);
  EXPECT_EQ(first.Section("links").Value("slot 2"), AddressText(file.areas[0].links[1]));
  EXPECT_TRUE(p.Warnings().empty());
}

// Each case gives the exact warnings in order and the number of areas that must still be printed.
// The lambdas are called on the spot, each building its own damaged file.
TEST_F(AreaFileDumpTest, DamagedFilesNeverStopThePrint) {
  const struct {
    const char* name;
    AreaFile file;
    std::vector<std::string> warnings;
    int areas;
  } kCases[] = {
      {"cut in the last block",
       [] {
         AreaFile f = Sample();
         // The file ends 100 bytes into the third block, at 548 + 100 = 648.
         f.cut_at = f.RecordOffset(2) + 100;
         return f;
       }(),
       // The cut block keeps its tag, so its index entry still matches.
       {"block cut short: 100 of 271 bytes, the rest read as zeros"},
       3},
      {"blocks of no size",
       [] {
         AreaFile f = Sample();
         // Only the header's numbers change; the index keeps the offsets 6, 277 and 548, which now
         // match no block.
         f.stated_record_length = 0;
         f.stated_link_slots = 0;
         return f;
       }(),
       {"record length 0 is neither 244 nor 242", "blocks of 0 bytes: no area can be read",
        "entry 1: offset 6 is not the start of an area block",
        "entry 2: offset 277 is not the start of an area block",
        "entry 3: offset 548 is not the start of an area block"},
       0},
      {"header only half there",
       [] {
         // This file has no areas, so its index has no entries to warn about.
         AreaFile f;
         f.cut_at = 3;
         return f;
       }(),
       {"the header is cut short: 3 of 6 bytes"},
       0},
  };
  for (const auto& c : kCases) {
    // The cases share one file system, so each must replace the files of the one before.
    c.file.AddTo(files, kDir);
    const Printed p = Dump("AREAFILE.VX");
    EXPECT_EQ(p.Warnings(), c.warnings) << c.name;
    EXPECT_EQ(p.Value("areas"), std::to_string(c.areas)) << c.name;
  }
}

}  // namespace
}  // namespace vx::dump
