// VX-NOT run as a program: configuration files in a scratch directory, the
// netmail directory on a mapped drive, the screen read from standard output.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e.h"
#include "testing/area_file_writer.h"
#include "testing/expected_msg.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx::e2e {
namespace {

using vx::testing::AreaSpec;
using vx::testing::ExpectedMsg;
using vx::testing::NodeSpec;

// Tried in order; the first two are the directories for x86-64 and ARM64.
const char* const kFakeTimeLibraries[] = {
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
};

// An empty result means that none of the paths exists, and the frozen clock test is then skipped.
std::string FakeTimeLibrary() {
  for (const char* path : kFakeTimeLibraries)
    if (Exists(path)) return path;
  return "";
}

std::string AsText(const std::vector<std::uint8_t>& bytes) {
  // Built from the whole range, so NUL bytes inside a message are kept and compared like any
  // others.
  return std::string(bytes.begin(), bytes.end());
}

// Seconds since 1970 of a date text "DD Mmm YY  hh:mm:ss" of this century,
// on the calendar; -1 when the text is not of that form.
long long DateTextSeconds(const std::string& text) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The form is exactly 19 characters long, as in "05 Mar 95  09:07:03".
  if (text.size() != 19 || text[2] != ' ') return -1;
  unsigned day = 0, yy = 0, h = 0, m = 0, s = 0;
  char month[4] = {};
  int used = 0;
  // sscanf does not count %n among its six results. The position it stores must equal the length
  // of the text, so a text with anything left over after the seconds is refused.
  if (std::sscanf(text.c_str(), "%u %3s %2u  %2u:%2u:%2u%n", &day, month, &yy, &h, &m, &s, &used) !=
          6 ||
      static_cast<std::size_t>(used) != text.size())
    return -1;
  unsigned month_number = 0;
  // Months count from 1, so 0 is free to mean that the name matched none of them.
  for (unsigned i = 0; i < 12; ++i)
    if (std::string(month) == kMonths[i]) month_number = i + 1;
  if (month_number == 0) return -1;
  using namespace std::chrono;
  // Two digits always mean 20YY here: "95" would become 2095. The frozen test of 1995 therefore
  // must not use this function.
  const sys_days date = year_month_day{year{2000 + static_cast<int>(yy)},
                                       std::chrono::month{month_number}, std::chrono::day{day}};
  // For "01 Jan 00  00:00:10" the date is day 10957, which gives 10957 * 86400 + 10 = 946684810.
  return date.time_since_epoch().count() * 86400LL + h * 3600 + m * 60 + s;
}

class NotifyE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vx::testing::SetupVx setup;
    setup.sysop_name = "Joe Sysop";
    setup.netmail_dir = "C:\\NET\\";
    setup.semaphore_dir = "C:\\";
    setup.mailer = 2;
    setup.akas = {{2, 280, 1, 0}};
    setup.group_descriptions[0] = "Backbone";
    WriteFile(dir / "SETUP.VX", setup.Bytes());

    NodeSpec node;
    node.address = {2, 280, 100, 0};
    node.sysop_name = "Jan Node";
    node.groups_read_write = vx::testing::GroupBits("A");
    vx::testing::NodeFile nodes;
    nodes.nodes = {node};
    WriteFile(dir / "NODEFILE.VX", nodes.Bytes());
    WriteFile(dir / "NODEFILE.VXX", nodes.IndexBytes());

    vx::testing::AreaFile areas;
    areas.link_slots = 2;
    // One area linked to the node and one not, so each of the two messages has exactly one area to
    // list.
    AreaSpec linked, open;
    linked.tag = "LINKED";
    linked.links = {{2, 280, 100, 0}};
    open.tag = "OPEN";
    areas.areas = {linked, open};
    WriteFile(dir / "AREAFILE.VX", areas.Bytes());
    WriteFile(dir / "AREAFILE.VXX", areas.IndexBytes());
    MakeDirs(dir / "drive_c/NET");
    // With 3.MSG already there, the new messages must become 4.MSG and 5.MSG, and the old one must
    // survive.
    WriteFile(dir / "drive_c/NET/3.MSG", std::string("old"));
  }

  RunResult RunNot(const std::vector<std::string>& args,
                   std::map<std::string, std::string> env = {}) {
    env["DOSDRIVE_C"] = dir / "drive_c";
    // The date text in a message is local time, while the tests compare it with seconds since
    // 1970. In UTC the two agree without an offset.
    env["TZ"] = "UTC";
    // The program runs in the scratch directory, where SetUp has put the configuration files.
    return vx::e2e::Run(VX_NOT_EXE, args, dir.path(), env);
  }

  /// The two messages of node 2:280/100 with the given date text and serials.
  static std::vector<ExpectedMsg> Expected(const std::string& date, const std::string& serial1,
                                           const std::string& serial2) {
    ExpectedMsg notify;
    notify.from = "Joe Sysop";
    notify.to = "Jan Node";
    notify.subject = "Vexlo Notify list";
    notify.date = date;
    notify.dest = {2, 280, 100, 0};
    notify.orig = {2, 280, 1, 0};
    notify.attribute = 0x0181;
    const std::string groups =
        "\rGroup  R/W  Description\r\n-----  ---  -----------\r\n  A    R/W  Backbone\r\n";
    const std::string heading =
        "\rArea name                                      Group  Origin AKA\r"
        "----------------------------------------------------  -----------------------\r\n";
    // The serial is the one part of these lines that differs between the two messages. A text
    // placed directly after \x01 must not begin with a hex digit: in "\x01AREA" the A would be
    // read as part of the escape.
    auto kludges = [](const std::string& serial) {
      return "\x01PID: VX-NOT\r\n\x01MSGID: 2:280/1 " + serial +
             "\r\n\x01INTL 2:280/100 2:280/1\r\n";
    };
    auto line = [](const std::string& tag) {
      // The group letter stands in column 52: "LINKED" gets 45 blanks after its 6 characters. The
      // subtraction is unsigned, so a tag may have at most 51 characters.
      return tag + std::string(51 - tag.size(), ' ') + "A  2:280/1.0\r\n";
    };
    notify.text = kludges(serial1) +
                  "Following are the options that are set for 2:280/100.0 and a list of areas "
                  "that 2:280/100.0 is connected to at this system. Please check if everything "
                  "is correct.\r\n\r\n"
                  "Route via             2:280/100.0\r\n"
                  "Packet password       No\r\n"
                  "Check password        No\r\n"
                  "Remote maintenance    No\r\n"
                  "Allow rescan          No\r\n"
                  "Forward requests      No\r\n"
                  "Send notify list      Yes\r\n"
                  "Compression method     \r\n"
                  "Compress extension    0-9\r\n"
                  "Days to keep mail     0\r\n"
                  "ARCmail compatibility No\r\n"
                  "Mail archive status   None\r\n"
                  "AreaMgr msg status    None\r\n" +
                  groups + heading + line("LINKED") + "\rYou area connected to 1 Areas.\r\n" +
                  "\r--- Vexlo Node notify v1.02\r\n";
    // A copy, so both messages share names, addresses, date and attribute; only the subject and
    // the text differ.
    ExpectedMsg unlinked = notify;
    unlinked.subject = "Unlinked echomail areas";
    unlinked.text = kludges(serial2) +
                    "Following are the areas still available for 2:280/100.0\r\n" + groups +
                    heading + line("OPEN") + "\rYou still have 1 areas available to connect.\r\n" +
                    "\r--- Vexlo Node notify v1.02\r\n";
    // In the order of writing: the first is compared with 4.MSG, the second with 5.MSG.
    return {notify, unlinked};
  }

  void ExpectScreen(const RunResult& result, const std::vector<std::string>& from_row_7) {
    std::vector<std::string> lines = Lines(result.out);
    // A failed ASSERT leaves only this helper, and the calling test goes on. The check keeps the
    // range below from starting past the end.
    ASSERT_GE(lines.size(), 6u) << result.out;
    // Compares everything from row 7 to the end, so an extra line fails as much as a missing one.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), from_row_7) << result.out;
  }

  ScratchDir dir;
};

TEST_F(NotifyE2eTest, BothMessagesAndTheSemaphore) {
  RunResult result = RunNot({"2:280/100", "U"});
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  ExpectScreen(result,
               {"Reading : Vexlo v1.10 configuration.", "Writing Notify for Node: 2:280/100.0"});
  // Beside the messages only the hidden file of the MSGID serials.
  EXPECT_EQ(ListDir(dir / "drive_c/NET"),
            (std::vector<std::string>{".vx-not-msgid", "3.MSG", "4.MSG", "5.MSG"}));
  ASSERT_TRUE(Exists(dir / "drive_c/IMRESCAN.NOW"));
  // The semaphore counts by being there; it has no content.
  EXPECT_TRUE(ReadFile(dir / "drive_c/IMRESCAN.NOW").empty());

  // The clock runs: take the date text and the serials from the files, check
  // that they agree with each other, and compare everything else whole.
  const std::string first = AsText(ReadFile(dir / "drive_c/NET/4.MSG"));
  const std::string second = AsText(ReadFile(dir / "drive_c/NET/5.MSG"));
  // Makes sure the fixed offset below lies inside the message; substr throws when it starts past
  // the end.
  ASSERT_GT(first.size(), 190u);
  // The date field is 20 bytes from offset 144. Going through c_str() cuts it at its first NUL,
  // which leaves the 19 characters that DateTextSeconds expects.
  const std::string date(first.substr(144, 20).c_str());
  const long long seconds = DateTextSeconds(date);
  ASSERT_GE(seconds, 0) << date;
  auto serial_of = [](const std::string& message) {
    const std::string key = "\x01MSGID: 2:280/1 ";
    const std::size_t at = message.find(key);
    // A message without the line gives an empty serial. std::stoul then throws, and GoogleTest
    // reports that as a failure.
    return at == std::string::npos ? std::string() : message.substr(at + key.size(), 8);
  };
  const std::string serial1 = serial_of(first), serial2 = serial_of(second);
  const unsigned long s1 = std::stoul(serial1, nullptr, 16), s2 = std::stoul(serial2, nullptr, 16);
  // The serial is a count of seconds taken from the clock, in hex. It may run up to five seconds
  // ahead of the date text, since the two need not be taken at the same moment.
  EXPECT_GE(static_cast<long long>(s1), seconds);
  EXPECT_LE(static_cast<long long>(s1), seconds + 5);
  // Both messages may fall within the same second, and their serials must still differ.
  EXPECT_GT(s2, s1);
  const std::vector<ExpectedMsg> want = Expected(date, serial1, serial2);
  EXPECT_EQ(first, AsText(want[0].Bytes()));
  EXPECT_EQ(second, AsText(want[1].Bytes()));
}

TEST_F(NotifyE2eTest, FrozenClockGivesTheExactFiles) {
  const std::string library = FakeTimeLibrary();
  if (library.empty()) GTEST_SKIP() << "libfaketime is not installed; the clock cannot be frozen";
  RunResult result =
      RunNot({"2:280/100", "U"}, {{"LD_PRELOAD", library},
                                  {"FAKETIME", "1995-03-05 09:07:03"},
                                  // A sanitized build must accept the preloaded clock.
                                  {"ASAN_OPTIONS", "verify_asan_link_order=0"}});
  ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
  // 09:07:03 on 5 March 1995 UTC is 9194 * 86400 + 32823 = 794394423 seconds, in hex 2f597f37. The
  // clock stands still, so the second message gets the next number instead of the same one.
  const std::vector<ExpectedMsg> want = Expected("05 Mar 95  09:07:03", "2f597f37", "2f597f38");
  EXPECT_EQ(AsText(ReadFile(dir / "drive_c/NET/4.MSG")), AsText(want[0].Bytes()));
  EXPECT_EQ(AsText(ReadFile(dir / "drive_c/NET/5.MSG")), AsText(want[1].Bytes()));
}

TEST_F(NotifyE2eTest, EndingsAndTheirExitCodes) {
  RunResult usage = RunNot({});
  EXPECT_EQ(usage.exit_code, 0);
  ExpectScreen(usage, {"Reading : Vexlo v1.10 configuration.",
                       "Usage   : VX-NOT < address > <UNLINKED> <LIST>"});

  // The configuration is complete, but it holds only node 2:280/100.
  RunResult missing = RunNot({"2:280/999"});
  EXPECT_EQ(missing.exit_code, 250);
  ExpectScreen(missing, {"Reading : Vexlo v1.10 configuration.",
                         "Node : 2:280/999 not found in Vexlo node file."});

  // Done last, because it breaks the configuration for any run after it. The index AREAFILE.VXX
  // stays in place.
  std::remove((dir / "AREAFILE.VX").c_str());
  RunResult no_areas = RunNot({"2:280/100"});
  EXPECT_EQ(no_areas.exit_code, 200);
  // Covers all three runs: none of them wrote a message or even the hidden file of the serials,
  // which this listing would show.
  EXPECT_EQ(ListDir(dir / "drive_c/NET"), std::vector<std::string>{"3.MSG"});
}

}  // namespace
}  // namespace vx::e2e
