/*
 * Writes description files into a fake file system, loads them into a DescriptionTable and checks
 * the resulting entries and lookups. The fixture owns the fakes and one table; a load appends to
 * what the table holds, so tests either build on earlier loads or release the table first.
 * Expected results are written out by hand or, for lookups over repeated tags, worked out by a
 * plain scan of the entries. The last tests swap in a file system that logs its operations and a
 * memory gauge that follows the table, to check how much is read and when a line is dropped.
 */
#include "config/descriptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/crc.h"
#include "common/text.h"
#include "testing/descriptions_writer.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"

namespace vx {
namespace {

using testing::DescriptionsFile;
using testing::FakePlatform;
using Entries = std::vector<std::pair<std::string, std::string>>;  // tag, text

class DescriptionsTest : public ::testing::Test {
 protected:
  // The current directory differs from the program's, so a load that looked in the wrong one would
  // show.
  DescriptionsTest() {
    fake.environment.program_path = "/opt/vx/VX2RA.EXE";
    fake.files.SetCurrentDirectory("/home/sysop");
  }

  void Install(const std::string& name, const DescriptionsFile& file) {
    fake.files.AddFile("/opt/vx/" + name, file.Bytes());
  }
  // Folds the DOS code into success or failure. The table is not cleared first, so a second call
  // adds to the first one's entries.
  bool Load(const std::string& name = "VX2RA.DES") {
    return table.LoadDescriptions(platform, name) == 0;
  }

  FakePlatform fake;
  // Built from `fake`, so it must stay declared after it: members are initialised in order of
  // declaration.
  Platform platform = fake.platform();
  DescriptionTable table;
};

// The table keeps a CRC and no tag, so the expected tag is hashed for the comparison. A wrong
// count leaves this helper at once, which keeps the indexing below in range, but the calling test
// goes on.
void ExpectEntries(const DescriptionTable& table, const Entries& expected,
                   const std::string& what) {
  ASSERT_EQ(table.entries().size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(table.entries()[i].tag_crc, UpperCrc32(expected[i].first)) << what << " #" << i;
    EXPECT_EQ(table.entries()[i].text(), expected[i].second) << what << " #" << i;
  }
}

TEST_F(DescriptionsTest, LineRules) {
  const std::string fifty(50, 'x');
  const struct {
    const char* name;
    std::string text;
    // The entries expected, in file order. In the 255 character case 250 blanks, "TAG" and a blank
    // take 254, which leaves one character of "desc". The NUL case gives its length, 24, because a
    // plain literal would stop at the first NUL; "x " keeps its blank there, since trimming sees
    // the NUL as the last character and the cut comes afterwards.
    Entries entries;
  } cases[] = {
      {"blanks around and between", "   COMP.LANG     Some   text here    \r\n",
       {{"COMP.LANG", "Some   text here"}}},
      {"comments", "; a comment\r\n   ;indented comment\r\n;NOT an entry\r\n", {}},
      {"empty and blank lines", "\r\n      \r\nA b\r\n", {{"A", "b"}}},
      {"a tag alone", "TAGONLY\r\nTAGONLY        \r\n", {}},
      {"cut to 40", "LONG " + fifty + "\r\n", {{"LONG", fifty.substr(0, 40)}}},
      {"tabs are not blanks", "TAB\tText\r\nTAB\tA B\r\nT \tX\t\r\n",
       {{"TAB\tA", "B"}, {"T", "\tX\t"}}},
      {"line ends", "A one\rB two\nC three\r\n\nD four",
       {{"A", "one"}, {"B", "two"}, {"C", "three"}, {"D", "four"}}},
      {"Ctrl-Z ends the file", "A one\r\n\x1A" "B two\r\n", {{"A", "one"}}},
      {"255 characters of a line", std::string(250, ' ') + "TAG desc\r\nNEXT line\r\n",
       {{"TAG", "d"}, {"NEXT", "line"}}},
      {"a NUL ends the text", std::string("A ab\0cd  \r\nB \0x\r\nC x \0\r\n", 24),
       {{"A", "ab"}, {"B", ""}, {"C", "x "}}},
  };
  for (const auto& c : cases) {
    fake.files.AddFile("/opt/vx/VX2RA.DES", c.text);
    // Loads append, so without this the entries of the case before would still be counted.
    table.ReleaseDescriptions();
    EXPECT_TRUE(Load()) << c.name;
    ExpectEntries(table, c.entries, c.name);
  }
}

TEST_F(DescriptionsTest, FindIsCaseBlindAndTakesTheLastMatch) {
  Install("VX2RA.DES", DescriptionsFile()
                           .Entry("comp.lang", "Languages")
                           .Entry("OS2", "First OS/2")
                           .Entry("Other", "Something")
                           .Entry("os2", "Later OS/2"));
  ASSERT_TRUE(Load());
  // Both spellings of OS2 stay as entries; the lookup chooses between them, at positions 1 and 3.
  EXPECT_EQ(table.entries().size(), 4u);
  const DescriptionEntry* lang = table.FindDescription(UpperCrc32("COMP.LANG"));
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(lang->text(), "Languages");
  const DescriptionEntry* os2 = table.FindDescription(UpperCrc32("OS2"));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(os2->text(), "Later OS/2");
  ASSERT_NE(table.FindDescription(UpperCrc32("other")), nullptr);
  EXPECT_EQ(table.FindDescription(UpperCrc32("MISSING")), nullptr);
}

TEST_F(DescriptionsTest, FindFirstTakesTheFirstMatch) {
  Install("VX2RA.DES", DescriptionsFile()
                           .Entry("OS2", "First OS/2")
                           .Entry("Other", "Something")
                           .Entry("os2", "Later OS/2"));
  ASSERT_TRUE(Load());
  const DescriptionEntry* os2 = table.FindFirstDescription(UpperCrc32("OS2"));
  ASSERT_NE(os2, nullptr);
  EXPECT_EQ(os2->text(), "First OS/2");
  EXPECT_EQ(table.FindFirstDescription(UpperCrc32("MISSING")), nullptr);
  // Releasing empties the slots as well, so lookups must give null before a slot is picked by a
  // mask made from their number.
  table.ReleaseDescriptions();
  EXPECT_EQ(table.FindFirstDescription(UpperCrc32("OS2")), nullptr);
  EXPECT_EQ(table.FindDescription(UpperCrc32("OS2")), nullptr);
}

// The seed is fixed, so a failure can be repeated. Every third entry goes to the second file, so a
// tag may have its first entry from one load and its last from the other.
TEST_F(DescriptionsTest, LookupsAgreeWithAScanOfTheEntries) {
  // Many tags, most of them more than once, over two loads.
  std::mt19937 rng(4500);
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  DescriptionsFile first, second;
  for (int n = 1; n <= 3000; ++n) {
    const std::string tag = "TAG" + Dec(rng() % 1200);
    (n % 3 == 0 ? second : first).Entry(n % 2 ? tag : lower(tag), "Text " + Dec(n));
  }
  Install("FIRST.DES", first);
  Install("SECOND.DES", second);
  ASSERT_TRUE(Load("FIRST.DES"));
  ASSERT_TRUE(Load("SECOND.DES"));
  // Tags run from 0 to 1199, so the last hundred values of k check that absent tags give null.
  for (int k = 0; k < 1300; ++k) {
    const std::uint32_t crc = UpperCrc32("TAG" + Dec(k));
    const DescriptionEntry *first = nullptr, *last = nullptr;
    for (const DescriptionEntry& entry : table.entries()) {
      if (entry.tag_crc != crc) continue;
      if (!first) first = &entry;
      last = &entry;
    }
    // Compares addresses, not texts: it must be the very entry the scan found.
    ASSERT_EQ(table.FindFirstDescription(crc), first) << k;
    ASSERT_EQ(table.FindDescription(crc), last) << k;
  }
}

TEST_F(DescriptionsTest, TheFileIsLookedForBesideTheProgramOnly) {
  fake.files.AddFile("/home/sysop/VX2IM.DES", DescriptionsFile().Entry("A", "cwd").Bytes());
  EXPECT_FALSE(Load("VX2IM.DES"));
  Install("VX2RA.DES", DescriptionsFile().Entry("A", "program"));
  ASSERT_TRUE(Load("VX2RA.DES"));
  ExpectEntries(table, {{"A", "program"}}, "program directory");
  // A later file that cannot be opened leaves the table as it is.
  EXPECT_FALSE(Load("VX2IM.DES"));
  ExpectEntries(table, {{"A", "program"}}, "after a failed open");
}

TEST_F(DescriptionsTest, EmptyFileLoads) {
  Install("VX2RA.DES", DescriptionsFile());
  EXPECT_TRUE(Load());
  EXPECT_TRUE(table.entries().empty());
}

TEST_F(DescriptionsTest, AtMost5000EntriesAcrossLoads) {
  DescriptionsFile big;
  for (int n = 1; n <= 6000; ++n) big.Entry("TAG" + Dec(n), "Text " + Dec(n));
  Install("VX2RA.DES", big);
  ASSERT_TRUE(Load());
  ASSERT_EQ(table.entries().size(), 5000u);
  EXPECT_EQ(table.entries().back().text(), "Text 5000");
  EXPECT_EQ(table.entries().back().tag_crc, UpperCrc32("TAG5000"));
  // Still a success: the reading loop ends before its first line.
  EXPECT_TRUE(Load());  // a full table takes no more
  EXPECT_EQ(table.entries().size(), 5000u);

  table.ReleaseDescriptions();
  EXPECT_TRUE(table.entries().empty());
  DescriptionsFile few;
  for (int n = 1; n <= 4998; ++n) few.Entry("T" + Dec(n), "x");
  Install("FEW.DES", few);
  ASSERT_TRUE(Load("FEW.DES"));
  // With 4998 entries held there is room for two, so the file's first two lines land at positions
  // 4998 and 4999.
  ASSERT_TRUE(Load("VX2RA.DES"));  // appends up to the limit
  ASSERT_EQ(table.entries().size(), 5000u);
  EXPECT_EQ(table.entries()[4998].text(), "Text 1");
  EXPECT_EQ(table.entries()[4999].text(), "Text 2");
}

TEST_F(DescriptionsTest, LargeFilesReadLikeSmallOnes) {
  // Megabytes of comments and overlong lines before and between the
  // entries, so that lines and line ends fall across the pieces read.
  DescriptionsFile file;
  Entries expected;
  for (int n = 1; n <= 40; ++n) {
    for (int k = 0; k < 1000 + 37 * n; ++k)
      file.Line("; comment " + Dec(k) + std::string(static_cast<std::size_t>(n), '-'));
    // A tag alone in its first 255 characters.
    file.Line(std::string(70000 + static_cast<std::size_t>(n), 'L') + " not an entry");
    // The three line ends take turns: n = 1 gives "\n", 2 gives "\r\n", 3 gives "\r".
    file.line_end = n % 3 == 0 ? "\r" : n % 3 == 1 ? "\n" : "\r\n";
    file.Entry("TAG" + Dec(n), "Text " + Dec(n));
    expected.push_back({"TAG" + Dec(n), "Text " + Dec(n)});
  }
  // Would be a 41st entry if reading went on past the Ctrl-Z.
  file.Raw("\x1A" "LATE after the end\r\n");
  Install("VX2RA.DES", file);
  // Guards the test itself: a smaller file would no longer exercise what it is meant to.
  ASSERT_GT(file.Text().size(), 5'000'000u);
  ASSERT_TRUE(Load());
  ExpectEntries(table, expected, "large file");
}

TEST_F(DescriptionsTest, AFullTableLeavesTheRestOfTheFileUnread) {
  DescriptionsFile file;
  for (int n = 1; n <= 5000; ++n) file.Entry("TAG" + Dec(n), "Text " + Dec(n));
  for (int n = 0; n < 100000; ++n) file.Line("; unread comment line " + Dec(n));
  Install("VX2RA.DES", file);
  testing::FaultyFileSystem files(fake.files);
  // The tail of the file could not be read at all: nothing asks for it.
  Platform p{files, fake.screen, fake.machine, fake.environment, fake.clock, fake.memory, fake.breaks};
  ASSERT_EQ(table.LoadDescriptions(p, "VX2RA.DES"), 0);
  EXPECT_EQ(table.entries().size(), 5000u);
  std::size_t asked = 0, closes = 0;
  for (const auto& op : files.log()) {
    if (op.op == testing::FileOp::kRead) asked += op.size;
    closes += op.op == testing::FileOp::kClose;
  }
  // The entries are a small part of the file, so half its size leaves ample room for reading ahead
  // yet fails if the comments are read through.
  EXPECT_LT(asked, file.Text().size() / 2);
  EXPECT_EQ(closes, 1u);
}

/// Free memory shrinking by one entry for each entry the table holds.
class ShrinkingMemory : public MemoryInfo {
 public:
  ShrinkingMemory(const DescriptionTable& table, std::uint32_t start, bool largest_only)
      : table_(table), start_(start), largest_only_(largest_only) {}
  std::uint32_t LargestFreeBlock() override { return Now(); }
  // With `largest_only_` set, plenty is free in total and the largest block alone must cause the
  // drop.
  std::uint32_t FreeMemory() override { return largest_only_ ? 0x7FFFFFFF : Now(); }

 private:
  std::uint32_t Now() const {
    const auto used = static_cast<std::uint32_t>(table_.entries().size()) * 45;
    // Stops at zero, as the unsigned difference would otherwise wrap to a huge amount of free
    // memory.
    return used < start_ ? start_ - used : 0;
  }
  const DescriptionTable& table_;
  std::uint32_t start_;
  bool largest_only_;
};

// An entry needs more than 45 bytes free, not just 45. Starting at 136, the lines see 136, 91 and
// 46 and are stored, then 1 is left and the rest are dropped; starting at 135, the third line sees
// exactly 45 and is dropped. The load reports success either way.
TEST_F(DescriptionsTest, LinesWithoutMemoryAreDroppedWithoutHarm) {
  DescriptionsFile file;
  for (int n = 1; n <= 6; ++n) file.Entry("TAG" + Dec(n), "Text " + Dec(n));
  Install("VX2RA.DES", file);
  const struct {
    std::uint32_t start;
    bool largest_only;
    std::size_t stored;
  } cases[] = {{45, false, 0}, {46, false, 1}, {45 * 2 + 46, false, 3},
               {45 * 2 + 45, false, 2}, {45 * 3 + 46, true, 4}};
  for (const auto& c : cases) {
    // A fresh table for each case, since the memory gauge counts down from its entries.
    DescriptionTable t;
    ShrinkingMemory memory(t, c.start, c.largest_only);
    Platform p{fake.files, fake.screen, fake.machine, fake.environment,
               fake.clock, memory, fake.breaks};
    EXPECT_EQ(t.LoadDescriptions(p, "VX2RA.DES"), 0);
    Entries expected;
    for (long long n = 1; n <= static_cast<long long>(c.stored); ++n)
      expected.push_back({"TAG" + Dec(n), "Text " + Dec(n)});
    ExpectEntries(t, expected, "start " + Dec(c.start));
  }
}

}  // namespace
}  // namespace vx
