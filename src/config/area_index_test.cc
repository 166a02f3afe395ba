/*
 * Exercises loading the area index, filling the list from the area file, sorting it and freeing
 * it. Tests write index and area files into a fake file system, run LoadAreaIndex and compare the
 * list, the error fields or the run-time error stop. Areas get distinct numbers in file order, so
 * the numbers after a load show where each entry went, even among equal keys. The sort is held
 * both to orders worked out by hand and to the reference partitioning on generated lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/program_stop.h"
#include "common/text.h"
#include "config/area_sort_reference.h"
#include "config/echo_config.h"
#include "testing/area_file_writer.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"

namespace vx {
namespace {

using testing::AreaFile;
using testing::AreaIndexSpec;
using testing::AreaSpec;
using testing::FakePlatform;

// Number 0 means not given: the AreaSpec keeps the number it starts with.
AreaSpec Area(const std::string& tag, char group, std::uint16_t number = 0) {
  AreaSpec a;
  a.tag = tag;
  a.group = group;
  if (number != 0) a.number = number;
  return a;
}

// The text ends at the first NUL, so tags that differ only behind it look alike here; tests that
// need to tell them apart compare numbers.
std::string TagOf(const AreaEntry& e) {
  return RecordReader(e.tag.data(), e.tag.size()).Text(area_record::kTag);
}

// Each string is the group byte, a colon and the tag. An entry whose group was not filled in
// starts with a NUL character, not with the colon.
std::vector<std::string> Tags(const EchoConfig& c) {
  std::vector<std::string> out;
  for (const AreaEntry& e : c.area_list)
    out.push_back(std::string(1, static_cast<char>(e.group)) + ":" + TagOf(e));
  return out;
}

std::vector<int> Numbers(const EchoConfig& c) {
  std::vector<int> out;
  for (const AreaEntry& e : c.area_list) out.push_back(e.number);
  return out;
}

// Sets up one config whose file calls pass through a layer that can inject faults. Each member is
// built on the one declared before it (files on fake, platform on files, config on platform), so
// their order must stay. Tests that need a fresh config make their own on the same platform.
class AreaIndexTest : public ::testing::Test {
 protected:
  AreaIndexTest() {
    fake.files.MapDrive('C', "/dos/c");
    config.config_dir = "C:\\VX\\";
  }

  void Install(const AreaFile& file) { file.AddTo(fake.files, "/dos/c/VX"); }
  void InstallIndex(const std::vector<std::uint8_t>& bytes) {
    fake.files.AddFile("/dos/c/VX/AREAFILE.VXX", bytes);
  }
  /// Runs a load that must end in the run-time error stop; returns it.
  RuntimeErrorStop LoadExpectingStop(bool with_list) {
    try {
      config.LoadAreaIndex(with_list);
    } catch (const RuntimeErrorStop& stop) {
      return stop;
    }
    // ADD_FAILURE records the failure without leaving the function, which FAIL could not do here
    // because it returns no value. The caller goes on with a stop of zeros.
    ADD_FAILURE() << "no run-time error stop";
    return {0, 0};
  }

  FakePlatform fake;
  testing::FaultyFileSystem files{fake.files};
  Platform platform{files, fake.screen, fake.machine, fake.environment,
                    fake.clock, fake.memory, fake.breaks};
  EchoConfig config{platform};
};

TEST_F(AreaIndexTest, OpenFailuresAreWordedByTheirCode) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {2, "Unable to open C:\\VX\\AREAFILE.VXX (not found)"},
      {3, "Unable to open C:\\VX\\AREAFILE.VXX (not found)"},
      {5, "Couldn't open C:\\VX\\AREAFILE.VXX (Sharing not allowed)"},
      {100, "Unable to open C:\\VX\\AREAFILE.VXX (Disk read error)"},
      {162, "Unable to open C:\\VX\\AREAFILE.VXX (Sharing violation or network error)"},
  };
  for (const auto& c : cases) {
    // Every case gets its own platform and config, so neither a planned fault nor an error field
    // carries over to the next one.
    FakePlatform f;
    f.files.MapDrive('C', "/dos/c");
    testing::FaultyFileSystem faulty(f.files);
    testing::PlanFileFaults(faulty, "AREAFILE.VXX", {.open = c.code});
    Platform p{faulty, f.screen, f.machine, f.environment, f.clock, f.memory, f.breaks};
    EchoConfig cfg(p);
    cfg.config_dir = "C:\\VX\\";
    // A failed open returns before any list is built. Codes 2 and 3 share the default wording,
    // while error_code still tells them apart.
    EXPECT_EQ(cfg.LoadAreaIndex(true), 0) << c.code;
    EXPECT_EQ(cfg.error_code, c.code);
    EXPECT_EQ(cfg.error_text, c.text);
    EXPECT_EQ(cfg.area_count, 0);
  }
}

TEST_F(AreaIndexTest, MissingIndexWithoutDirectory) {
  // The message joins the directory and the file name, so an empty directory leaves the bare name.
  config.config_dir = "";
  EXPECT_EQ(config.LoadAreaIndex(false), 0);
  EXPECT_EQ(config.error_code, dos_error::kFileNotFound);
  EXPECT_EQ(config.error_text, "Unable to open AREAFILE.VXX (not found)");
}

TEST_F(AreaIndexTest, WithoutListKeepsIndexOrderAndLeavesTagsUnset) {
  AreaFile file;
  file.areas = {Area("ZETA", 'B', 7), Area("ALPHA", 'A', 3), Area("MID", 'A', 12)};
  InstallIndex(file.IndexBytes());  // no AREAFILE.VX: it must not be needed
  ASSERT_EQ(config.LoadAreaIndex(false), 3);
  EXPECT_EQ(config.error_code, 0) << config.error_text;
  ASSERT_EQ(config.area_list.size(), 3u);
  const std::vector<AreaIndexSpec> index = file.IndexEntries();
  for (std::size_t i = 0; i < 3; ++i) {
    const AreaEntry& e = config.area_list[i];
    EXPECT_EQ(e.tag_crc, index[i].tag_crc);
    EXPECT_EQ(e.number, index[i].number);
    EXPECT_EQ(e.offset, index[i].offset);
    // Group and tag come from the area file only; without the list they keep the zeros of a new
    // entry.
    EXPECT_EQ(e.group, 0);
    EXPECT_TRUE(std::all_of(e.tag.begin(), e.tag.end(), [](std::uint8_t b) { return b == 0; }));
    // AreaIndexEntry counts from 1 and the list from 0, hence the + 1.
    RecordReader raw = config.AreaIndexEntry(static_cast<int>(i) + 1);
    EXPECT_EQ(raw.Get(area_index_entry::kTagCrc), index[i].tag_crc);
  }
  EXPECT_EQ(config.area_list[0].tag_crc, UpperCrc32("zeta"));
  // Outside 1 to 3 the reader is empty: entry 4 would end at byte 40 of a 30 byte index.
  EXPECT_EQ(config.AreaIndexEntry(4).size(), 0u);
  EXPECT_EQ(config.AreaIndexEntry(0).size(), 0u);
}

// The limit is on whole entries of 10 bytes, not on bytes: 65009 / 10 = 6500 still loads and its 9
// odd bytes are ignored, while 65010 makes 6501 entries and is refused.
TEST_F(AreaIndexTest, IndexSizeLimits) {
  const struct {
    std::size_t bytes;
    int count;  // -1: refused as too large
  } cases[] = {{0, 0}, {9, 0}, {25, 2}, {65000, 6500}, {65009, 6500}, {65010, -1}, {70000, -1}};
  for (const auto& c : cases) {
    // One entry more than fits, so the resize below only ever cuts. For 25 bytes, 3 entries give
    // 30 bytes, cut back in the middle of the third.
    std::vector<AreaIndexSpec> entries(c.bytes / 10 + 1);
    for (std::size_t i = 0; i < entries.size(); ++i)
      entries[i] = {static_cast<std::uint32_t>(i * 7919), static_cast<std::uint16_t>(i + 1),
                    static_cast<std::uint32_t>(6 + 244 * i)};
    std::vector<std::uint8_t> bytes = testing::AreaIndexBytes(entries);
    bytes.resize(c.bytes);
    InstallIndex(bytes);
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    const int got = cfg.LoadAreaIndex(false);
    if (c.count < 0) {
      EXPECT_EQ(got, 0) << c.bytes;
      EXPECT_EQ(cfg.error_code, 255);
      EXPECT_EQ(cfg.error_text, "Index file too large (AREAFILE.VXX).");
      EXPECT_EQ(cfg.area_count, 0);
    } else {
      EXPECT_EQ(got, c.count) << c.bytes;
      EXPECT_EQ(cfg.error_code, 0) << c.bytes;
      ASSERT_EQ(cfg.area_list.size(), static_cast<std::size_t>(c.count));
      if (c.count > 0) {
        // The last entry is the one a wrong count or a wrong step between entries would spoil
        // first.
        EXPECT_EQ(cfg.area_list.back().number, c.count);
        EXPECT_EQ(cfg.area_list.back().offset, 6u + 244u * static_cast<unsigned>(c.count - 1));
      }
    }
  }
}

// The memory check covers the spare slots as well as the file: 10 entries and 5 spare slots need
// 15 * 10 = 150 bytes, so a largest block of 149 is refused and one of 150 is enough.
TEST_F(AreaIndexTest, IndexMustFitTheLargestFreeBlock) {
  AreaFile file;
  for (int i = 0; i < 10; ++i) file.areas.push_back(Area("T" + Dec(i), 'A'));
  InstallIndex(file.IndexBytes());
  const struct {
    std::int16_t extra;
    std::uint32_t largest;
    bool loads;
  } cases[] = {{0, 99, false}, {0, 100, true}, {5, 149, false}, {5, 150, true}};
  for (const auto& c : cases) {
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    cfg.extra_index_slots = c.extra;
    fake.memory.largest = c.largest;
    if (c.loads) {
      EXPECT_EQ(cfg.LoadAreaIndex(false), 10) << c.largest;
      EXPECT_EQ(cfg.error_code, 0);
      // The buffer includes the spare slots, but area_count below stays 10, as it comes from the
      // bytes read.
      EXPECT_EQ(cfg.area_index.size(), 10u * (10 + c.extra));
      EXPECT_EQ(cfg.area_count, 10);
    } else {
      EXPECT_EQ(cfg.LoadAreaIndex(false), 0) << c.largest;
      EXPECT_EQ(cfg.error_code, 250);
      EXPECT_EQ(cfg.error_text, "Not enough memory available to read AREAFILE.VXX");
    }
  }
}

TEST_F(AreaIndexTest, WithListReadsTagsAndGroupsInEveryLayout) {
  const struct {
    std::uint16_t record_length, link_slots, first_block;
  } layouts[] = {{244, 0, 6}, {244, 3, 6}, {242, 2, 6}, {242, 0, 100}};
  // Tags and groups are found through the offsets in the index, so the record length, the link
  // slots and the start of the first block must make no difference to the result.
  for (const auto& l : layouts) {
    AreaFile file;
    file.record_length = l.record_length;
    file.link_slots = l.link_slots;
    file.first_block = l.first_block;
    file.areas = {Area("LINUX", 'C'), Area("OS2", 'A'), Area("DOS", 'C'), Area("ZZZ", 'B')};
    for (AreaSpec& a : file.areas) a.links = {{2, 280, 1, 0}, {2, 280, 2, 0}};
    Install(file);
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    ASSERT_EQ(cfg.LoadAreaIndex(true), 4);
    EXPECT_EQ(cfg.error_code, 0) << cfg.error_text;
    EXPECT_EQ(Tags(cfg), (std::vector<std::string>{"A:OS2", "B:ZZZ", "C:DOS", "C:LINUX"}))
        << l.record_length << " " << l.link_slots;
    // The entries travel whole: number and offset stay with their tag.
    EXPECT_EQ(Numbers(cfg), (std::vector<int>{2, 4, 3, 1}));
    // RecordOffset counts from 0, so 1 is OS2, the second area in the file and the first after
    // sorting.
    EXPECT_EQ(cfg.area_list[0].offset, file.RecordOffset(1));
    EXPECT_EQ(cfg.area_list[0].tag_crc, UpperCrc32("OS2"));
  }
}

// Keys compare as unsigned bytes, group first. ABC comes before ABCD because its NUL is less than
// D, and ABD before Abc because capitals are below small letters.
TEST_F(AreaIndexTest, SortOrderIsGroupThenTagBytes) {
  std::array<std::uint8_t, 51> after_nul_x{'A', 'B', 0, 'X'}, after_nul_y{'A', 'B', 0, 'Y'};
  AreaFile file;
  file.areas = {Area("AAA", 'B'), Area("ZZZ", 'A'), Area("ABCD", 'C'), Area("ABC", 'C'),
                Area("Abc", 'D'), Area("ABD", 'D'), Area("", 'E'), Area("", 'E'),
                Area("", 'E')};
  // The bytes after the NUL are part of the key.
  file.areas[6].raw_tag = after_nul_y;
  file.areas[7].raw_tag = after_nul_x;
  file.areas[8].tag = "AB";
  Install(file);
  ASSERT_EQ(config.LoadAreaIndex(true), 9);
  EXPECT_EQ(Tags(config), (std::vector<std::string>{"A:ZZZ", "B:AAA", "C:ABC", "C:ABCD", "D:ABD",
                                                    "D:Abc", "E:AB", "E:AB", "E:AB"}));
  // The three tags that read AB differ behind the NUL: number 9 has zeros there, 8 an X and 7 a Y,
  // so they end in the reverse of their file order.
  EXPECT_EQ(Numbers(config), (std::vector<int>{2, 1, 4, 3, 6, 5, 9, 8, 7}));
}

// Equal keys do not keep their file order. For BAAA the pivot is an A: swapping positions 1 and 4,
// then 2 and 3, gives 4 3 2 1; the left part 4 3 is swapped once more, and the right part 2 1
// stays, which leaves 3 4 2 1. A stable sort would give 2 3 4 1 and change the programs' output
// order.
TEST_F(AreaIndexTest, EqualKeysEndWhereThePartitioningLeavesThem) {
  // Expected orders worked out by hand on the partitioning steps.
  const struct {
    std::string groups;  // one area per letter, all with the same tag
    std::vector<int> numbers;
  } cases[] = {
      {"XXX", {3, 2, 1}},
      {"BAAA", {3, 4, 2, 1}},
      {"ABABA", {3, 5, 1, 4, 2}},
      {"CABACB", {4, 2, 6, 3, 1, 5}},
  };
  for (const auto& c : cases) {
    AreaFile file;
    for (char g : c.groups) file.areas.push_back(Area("SAME", g));
    Install(file);
    EchoConfig cfg(platform);
    cfg.config_dir = "C:\\VX\\";
    ASSERT_EQ(cfg.LoadAreaIndex(true), static_cast<int>(c.groups.size()));
    EXPECT_EQ(Numbers(cfg), c.numbers) << c.groups;
  }
}

// Compares SortAreaList with the reference over sizes, numbers of distinct keys and tag prefixes.
// Few distinct keys force the partitioning on ranks, and distinct 0 gives lists without equal
// keys, which skip it.
TEST(SortAreaListTest, MatchesThePartitioningOnGeneratedLists) {
  FakePlatform fake;
  std::mt19937 random(20240611);
  // distinct 0: every key once, in shuffled order. The long prefix makes
  // keys alike in their first bytes and different further on.
  for (int size : {2, 3, 5, 16, 200, 1000, 6500}) {
    for (int distinct : {1, 3, 40, 100000, 0}) {
      // The prefix is 14 characters long and the sort's key head holds only 7 tag bytes, so with
      // it all heads within a group are equal and the later tag bytes must decide.
      for (std::string prefix : {"", "SHARED.PREFIX."}) {
        Platform platform = fake.platform();
        EchoConfig cfg(platform);
        cfg.area_list.resize(static_cast<std::size_t>(size));
        std::vector<int> once(static_cast<std::size_t>(size));
        std::iota(once.begin(), once.end(), 0);
        std::shuffle(once.begin(), once.end(), random);
        std::vector<std::pair<std::string, int>> reference(1);  // 1-based
        for (int n = 0; n < size; ++n) {
          AreaEntry& e = cfg.area_list[static_cast<std::size_t>(n)];
          // The number records the starting position, which makes the order among equal keys
          // visible.
          e.number = static_cast<std::uint16_t>(n + 1);
          int k = distinct == 0 ? once[static_cast<std::size_t>(n)]
                                : static_cast<int>(random() % static_cast<unsigned>(distinct));
          // Group and tag together give k back: k = 7 makes group B and T2, as 7 = 2 * 3 + 1. Two
          // entries thus have equal keys exactly when they drew the same k.
          e.group = static_cast<std::uint8_t>('A' + k % 3);
          std::string tag = prefix + "T" + Dec(k / 3);
          std::copy(tag.begin(), tag.end(), e.tag.begin());
          if (k % 5 == 0) e.tag[50] = 0xE1;  // a high byte compares above ASCII
          // The reference key holds the group and the whole tag, NULs included. std::string
          // compares its characters as unsigned bytes, the same order the sort uses.
          std::string key(1, static_cast<char>(e.group));
          key.append(e.tag.begin(), e.tag.end());
          reference.push_back({key, n + 1});
        }
        cfg.area_count = static_cast<std::uint16_t>(size);
        cfg.SortAreaList(1, size);
        ReferenceAreaSort(reference, 1, size);
        std::vector<int> expected;
        // Element 0 is only a filler for the 1-based reference, so it is left out.
        for (std::size_t n = 1; n < reference.size(); ++n) expected.push_back(reference[n].second);
        ASSERT_EQ(Numbers(cfg), expected) << size << " " << distinct << " " << prefix;
        // Independently of the reference: ordered, and a permutation.
        std::vector<std::string> keys;
        for (const AreaEntry& e : cfg.area_list)
          keys.push_back(std::string(1, static_cast<char>(e.group)) +
                         std::string(e.tag.begin(), e.tag.end()));
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
        std::vector<int> sorted_numbers = Numbers(cfg);
        std::sort(sorted_numbers.begin(), sorted_numbers.end());
        // Each number from 1 to size must occur once; an entry lost or doubled while the entries
        // are moved into place would break this.
        for (int n = 0; n < size; ++n) ASSERT_EQ(sorted_numbers[static_cast<std::size_t>(n)], n + 1);
      }
    }
  }
}

TEST(SortAreaListTest, SortsOnlyTheGivenRange) {
  FakePlatform fake;
  Platform platform = fake.platform();
  EchoConfig cfg(platform);
  const std::string groups = "ZYXWV";
  for (std::size_t n = 0; n < groups.size(); ++n) {
    AreaEntry e;
    e.group = static_cast<std::uint8_t>(groups[n]);
    e.number = static_cast<std::uint16_t>(n + 1);
    cfg.area_list.push_back(e);
  }
  cfg.SortAreaList(2, 4);
  // Only positions 2 to 4 are sorted, Y X W becoming W X Y; Z and V stay at the ends although they
  // are out of order.
  EXPECT_EQ(Numbers(cfg), (std::vector<int>{1, 4, 3, 2, 5}));
  cfg.SortAreaList(0, 99);  // clamped to the list
  EXPECT_EQ(Numbers(cfg), (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(AreaIndexTest, MissingAreaFileLeavesTheListWithoutTags) {
  AreaFile file;
  file.areas = {Area("B", 'B'), Area("A", 'A')};
  InstallIndex(file.IndexBytes());
  // The count is returned although the area file is missing, so a caller has to look at error_code
  // to notice that tags and groups were not read.
  EXPECT_EQ(config.LoadAreaIndex(true), 2);
  EXPECT_EQ(config.error_code, 250);
  EXPECT_EQ(config.error_text, "Unable to open AREAFILE.VX");
  // The load returns before the sort, so the entries stay in index order.
  EXPECT_EQ(Numbers(config), (std::vector<int>{1, 2}));
  EXPECT_EQ(config.area_list[0].group, 0);
}

TEST_F(AreaIndexTest, EmptyIndexWithListStillOpensTheAreaFile) {
  InstallIndex({});
  EXPECT_EQ(config.LoadAreaIndex(true), 0);
  EXPECT_EQ(config.error_code, 250);
  Install(AreaFile{});
  // LoadAreaIndex does not reset error_code on success, so the check for 0 needs a new config.
  EchoConfig cfg(platform);
  cfg.config_dir = "C:\\VX\\";
  EXPECT_EQ(cfg.LoadAreaIndex(true), 0);
  EXPECT_EQ(cfg.error_code, 0);
  EXPECT_TRUE(cfg.area_list.empty());
}

// An area file shorter than its index says is no error. Entries whose record starts at or past the
// end keep a zero group and tag, a record cut short is filled up with zeros, and the sort then
// puts the zero groups first.
TEST_F(AreaIndexTest, DamagedAreaFileGivesTheBytesThatExistAndZeros) {
  AreaFile file;
  file.areas = {Area("FIRST", 'B'), Area("SECOND", 'C'), Area("THIRDTAG", 'B')};
  file.cut_at = file.RecordOffset(2) + 5;  // "THIRD", no group
  std::vector<AreaIndexSpec> index = file.IndexEntries();
  index.push_back({UpperCrc32("GONE"), 4, 0x7FFFFFF0u});  // far past the end
  // This offset equals the file size, the first one at which no byte is left to read.
  index.push_back({UpperCrc32("EDGE"), 5, static_cast<std::uint32_t>(*file.cut_at)});
  file.index = index;
  Install(file);
  ASSERT_EQ(config.LoadAreaIndex(true), 5);
  EXPECT_EQ(config.error_code, 0) << config.error_text;
  EXPECT_EQ(Tags(config),
            (std::vector<std::string>{std::string(1, '\0') + ":", std::string(1, '\0') + ":",
                                      std::string(1, '\0') + ":THIRD", "B:FIRST", "C:SECOND"}));
  // THIRDTAG comes after the two empty entries: all three have group 0, and an empty tag is less
  // than THIRD.
  EXPECT_EQ(config.area_list[2].number, 3);
}

TEST_F(AreaIndexTest, IoFailuresEndWithTheRunTimeErrorStop) {
  const struct {
    const char* file;
    testing::FileFaults faults;
  } cases[] = {
      {"AREAFILE.VXX", {.size = 6}},  {"AREAFILE.VXX", {.read = 100}},
      {"AREAFILE.VXX", {.close = 6}}, {"AREAFILE.VX", {.size = 6}},
      {"AREAFILE.VX", {.seek = 156}}, {"AREAFILE.VX", {.read = 100}},
      {"AREAFILE.VX", {.close = 6}},
  };
  AreaFile file;
  // The list must not be empty, or the load would neither seek nor read in AREAFILE.VX and two of
  // the cases could not stop.
  file.areas = {Area("ONE", 'A'), Area("TWO", 'A')};
  Install(file);
  std::vector<std::uint16_t> locations;
  for (const auto& c : cases) {
    // All cases share one file system, so a fault must not outlast its case: one left on the index
    // would stop the load before it reaches the area file.
    testing::PlanFileFaults(files, c.file, c.faults);
    // Each case sets a single fault and the others are 0, so the sum is the code expected in the
    // stop.
    const int code = c.faults.size + c.faults.seek + c.faults.read + c.faults.close;
    RuntimeErrorStop stop = LoadExpectingStop(true);
    EXPECT_EQ(stop.code, code) << c.file;
    locations.push_back(stop.location);
  }
  std::sort(locations.begin(), locations.end());
  // Once sorted, equal locations would be neighbours. Finding none proves that the seven failures
  // can be told apart by location alone, even where they share a code.
  EXPECT_EQ(std::adjacent_find(locations.begin(), locations.end()), locations.end());
}

TEST_F(AreaIndexTest, ReloadAndFree) {
  AreaFile file;
  file.areas = {Area("A1", 'A'), Area("A2", 'A'), Area("A3", 'A')};
  Install(file);
  ASSERT_EQ(config.LoadAreaIndex(false), 3);
  file.areas.pop_back();
  Install(file);
  // The second load finds one area fewer and must replace the old list, not add to it or keep its
  // third entry.
  EXPECT_EQ(config.LoadAreaIndex(true), 2);
  EXPECT_EQ(config.area_list.size(), 2u);
  EXPECT_EQ(TagOf(config.area_list[1]), "A2");
  config.FreeAreaData();
  EXPECT_EQ(config.area_count, 0);
  EXPECT_TRUE(config.area_list.empty());
  EXPECT_TRUE(config.area_index.empty());
  // With the index bytes gone, even entry 1 is out of range and gives an empty reader, not a view
  // of freed memory.
  EXPECT_EQ(config.AreaIndexEntry(1).size(), 0u);
}

}  // namespace
}  // namespace vx
