/*
 * Runs MsgIdSerials against a state file in a memory file system: the file's text form, runs one
 * after another, runs interleaved, files that cannot be used and a text shorter than the one it
 * replaces. RunOf plays one run from the first serial to Finish, so within a test the state file
 * carries over from call to call. Each test starts with a new fixture and so without a state file.
 */
#include "notify/msg_id.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::MemoryFileSystem;

constexpr FidoAddress kAka{2, 280, 1, 0};
constexpr FidoAddress kPoint{2, 280, 1, 7};
// The same file as /c/NET/.vx-not-msgid, the path by which the tests reach it from outside;
// MapDrive joins the two.
constexpr const char* kState = "C:\\NET\\.vx-not-msgid";

class MsgIdStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.MapDrive('C', "/c");
    files.AddDirectory("/c/NET");
  }
  /// A whole run of `count` messages from `origin`, all at clock `now`.
  std::vector<std::uint32_t> RunOf(int count, std::uint32_t now, const FidoAddress& origin = kAka) {
    MsgIdSerials serials(files, kState);
    std::vector<std::uint32_t> issued;
    for (int i = 0; i < count; ++i) issued.push_back(serials.Next(origin, now));
    serials.Finish();
    return issued;
  }
  std::string State() const { return files.FileText("/c/NET/.vx-not-msgid"); }

  MemoryFileSystem files;
};

TEST(MsgIdStateTextTest, ReadsWhatItWritesAndPassesOverOtherLines) {
  const std::map<std::string, std::uint32_t> table = {{"2:280/1", 0x2f597f37},
                                                      {"2:280/1.7", 0xffffffff}};
  EXPECT_EQ(MsgIdStateText(table), "2:280/1 2f597f37\n2:280/1.7 ffffffff\n");
  EXPECT_EQ(ParseMsgIdState(MsgIdStateText(table)), table);
  // Dropped here: lines without a blank or with one in front, a serial of five digits and one with
  // an x. The second 2:280/1 has the lower serial, so 10 stays, and the last line counts without
  // its line end.
  const std::map<std::string, std::uint32_t> read = ParseMsgIdState(
      "2:280/1 0000000a\n\n\njunk\n 00000001\n1:1/1 12345\n1:1/1 1234567x\n2:280/1 00000009\n"
      "3:3/3 000000ff");
  EXPECT_EQ(read, (std::map<std::string, std::uint32_t>{{"2:280/1", 10}, {"3:3/3", 255}}));
}

TEST_F(MsgIdStateTest, ANextRunStartsAboveTheLastSerialOfTheRunBefore) {
  // Blocks of 4 and 8 reserve 100000 to 100003 and 100004 to 100011; Finish lowers the stored
  // 100011 to 100009, hex 186a9.
  const std::vector<std::uint32_t> first = RunOf(10, 100000);
  EXPECT_EQ(first.front(), 100000u);
  EXPECT_EQ(first.back(), 100009u);
  // What was reserved and not used is given back.
  EXPECT_EQ(State(), "2:280/1 000186a9\n");
  struct Case {
    const char* what;
    std::uint32_t clock;
    std::uint32_t want_first;
  };
  // Order matters: each run starts from what the one before left in the file.
  const Case cases[] = {{"the same second", 100000, 100010},
                        {"the clock an hour back", 100000 - 3600 + 5, 100011},
                        {"the clock ahead", 200000, 200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunOf(1, c.clock).front(), c.want_first);
  }
  // Each address has its own serials.
  EXPECT_EQ(RunOf(1, 100000, kPoint).front(), 100000u);
}

TEST_F(MsgIdStateTest, RunsAtTheSameTimeNeverShareASerial) {
  MsgIdSerials a(files, kState), b(files, kState);
  std::vector<std::uint32_t> all;
  // Interleaved as two processes might be, both from the same clock.
  for (int i = 0; i < 300; ++i) {
    // a reserves 500 to 503, b then 504 to 507, so a goes on at 508.
    all.push_back(a.Next(kAka, 500));
    if (i % 3 == 0) all.push_back(b.Next(kAka, 500));
  }
  a.Finish();
  b.Finish();
  std::sort(all.begin(), all.end());
  EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
  // A run after both starts above everything they issued.
  EXPECT_GT(RunOf(1, 500).front(), all.back());
}

TEST_F(MsgIdStateTest, AStateFileThatCannotBeUsedLeavesTheClock) {
  struct Case {
    const char* what;
    std::function<void(MemoryFileSystem&)> spoil;
  };
  const Case cases[] = {
      {"garbage", [](MemoryFileSystem& f) { f.AddFile("/c/NET/.vx-not-msgid", "\x01\x02zz\n"); }},
      {"a directory of that name",
       [](MemoryFileSystem& f) { f.AddDirectory("/c/NET/.vx-not-msgid"); }},
      {"read only", [](MemoryFileSystem& f) {
         // Hex ffff is 65535: were it used, the first serial would be 65536 and not 700.
         f.AddFile("/c/NET/.vx-not-msgid", "2:280/1 0000ffff\n");
         f.SetReadOnly("/c/NET/.vx-not-msgid", true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fresh;
    fresh.MapDrive('C', "/c");
    fresh.AddDirectory("/c/NET");
    c.spoil(fresh);
    MsgIdSerials serials(fresh, kState);
    EXPECT_EQ(serials.Next(kAka, 700), 700u);
    EXPECT_EQ(serials.Next(kAka, 700), 701u);  // still unique within the run
  }
}

TEST_F(MsgIdStateTest, AShorterTextLeavesNoTailOfTheLongerOne) {
  files.AddFile("/c/NET/.vx-not-msgid", "a line that is no entry at all, long enough\n");
  RunOf(1, 100);
  const std::string state = State();
  EXPECT_EQ(state.substr(0, 17), "2:280/1 00000064\n");
  // Blank lines pad the 17 new characters to the old length, and the parser passes over them.
  EXPECT_EQ(state.find_first_not_of('\n', 17), std::string::npos) << state;
  EXPECT_EQ(RunOf(1, 100).front(), 101u);
}

}  // namespace
}  // namespace vx
