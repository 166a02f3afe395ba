// Four notify runs at once into one netmail directory: every message of
// Four notify runs at once into one netmail directory: every message of
// every run must be there, whole, under a number of its own, with a MSGID of
// its own. Runs one after the other never repeat a MSGID either, however
// their clocks stand. Two converters at once in one folder: neither takes
// the other's new files for leftovers.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "common/record.h"
#include "e2e.h"
#include "formats/stored_msg.h"
#include "testing/installation.h"

namespace vx::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kRuns = 4;
constexpr int kNodes = 120;

/// The MSGID line of a message text, without its kludge mark and line end.
std::string MsgIdOf(const std::string& text) {
  const std::string mark = "\x01MSGID: ";
  std::size_t at = text.find(mark);
  if (at == std::string::npos) return "";
  std::size_t end = text.find('\r', at);
  return text.substr(at + mark.size(), end == std::string::npos ? std::string::npos : end - at - mark.size());
}

TEST(ConcurrencyTest, FourWildcardRunsIntoOneNetmailDirectoryLoseNoMessage) {
  ScratchDir dir;
  const std::string root = dir / "c";
  fuzz::InstallationSpec shape;
  shape.areas = 40;
  shape.nodes = kNodes;
  const auto files = fuzz::InstallationFiles(shape);
  // Each run has its own configuration, told apart by its sysop's name, and
  // all share C:\NETMAIL.
  for (int run = 0; run < kRuns; ++run) {
    const std::string vx = root + "/VX" + std::to_string(run);
    for (const auto& [path, bytes] : files) {
      if (path.rfind("VX/", 0) == 0) WriteFile(vx + "/" + path.substr(3), bytes);
    }
    testing::SetupVx setup = fuzz::InstallationSetup();
    setup.sysop_name = "Run " + std::to_string(run);
    WriteFile(vx + "/SETUP.VX", setup.Bytes());
  }
  MakeDirs(root + "/NETMAIL");
  MakeDirs(root + "/SEM");
  WriteFile(root + "/NETMAIL/7.MSG", std::string("a message that was there before"));

  std::vector<pid_t> pids;
  for (int run = 0; run < kRuns; ++run) {
    const pid_t pid = Start(VX_NOT_EXE, {"*"}, dir.path(),
                            {"DOSDRIVE_C=" + root, "VX=C:\\VX" + std::to_string(run), "TERM=dumb",
                             "TZ=UTC"});
    ASSERT_GT(pid, 0);
    pids.push_back(pid);
  }
  for (pid_t pid : pids) EXPECT_EQ(Wait(pid), 0);

  std::set<std::string> node_names;
  for (const auto& node : fuzz::InstallationNodes(shape).nodes) node_names.insert(node.sysop_name);
  std::map<std::string, std::map<std::string, int>> per_run;  // run -> node -> messages
  std::map<std::string, std::set<std::string>> msgids;         // run -> MSGIDs
  std::set<std::string> all_msgids;
  int messages = 0, duplicates = 0;
  std::map<int, std::string> run_by_number;
  for (const std::string& name : ListDir(root + "/NETMAIL")) {
    if (name[0] == '.') continue;  // hidden: not for the mailer
    const Bytes bytes = ReadFile(root + "/NETMAIL/" + name);
    if (name == "7.MSG") {
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a message that was there before");
      continue;
    }
    ++messages;
    ASSERT_GT(bytes.size(), stored_msg::kSize + 2) << name;
    RecordReader header(bytes.data(), stored_msg::kSize);
    const std::string from = header.Text(stored_msg::kFromName);
    const std::string to = header.Text(stored_msg::kToName);
    const std::string text(bytes.begin() + stored_msg::kSize, bytes.end());
    EXPECT_EQ(text.substr(text.size() - 3), std::string("\r\n\0", 3)) << name << " is cut short";
    EXPECT_EQ(text.find('\0'), text.size() - 1) << name << " holds a NUL byte inside its text";
    EXPECT_TRUE(node_names.count(to)) << name << " is to " << to;
    ++per_run[from][to];
    run_by_number[std::stoi(name)] = from;
    const std::string msgid = MsgIdOf(text);
    EXPECT_FALSE(msgid.empty()) << name;
    EXPECT_TRUE(msgids[from].insert(msgid).second) << name << ": MSGID " << msgid << " twice in " << from;
    // The runs share their AKAs: each MSGID once over all of them.
    duplicates += !all_msgids.insert(msgid).second;
  }
  EXPECT_EQ(duplicates, 0);
  EXPECT_EQ(messages, kRuns * kNodes);
  // How often the numbers pass from one run to another: above kRuns - 1 the
  // runs really wrote at the same time.
  int switches = 0;
  std::string last;
  for (const auto& [number, from] : run_by_number) {
    switches += !last.empty() && from != last;
    last = from;
  }
  std::printf("%d messages, the writing run changes %d times along the numbers, %d MSGIDs twice\n",
              messages, switches, duplicates);
  ASSERT_EQ(per_run.size(), static_cast<std::size_t>(kRuns));
  for (const auto& [from, nodes] : per_run) {
    EXPECT_EQ(nodes.size(), node_names.size()) << from;
    for (const auto& [to, count] : nodes) EXPECT_EQ(count, 1) << from << " to " << to;
  }
}


TEST(ConcurrencyTest, RunsOneAfterTheOtherNeverRepeatAMsgId) {
  ScratchDir dir;
  const std::string root = dir / "c";
  fuzz::InstallationSpec shape;
  shape.areas = 20;
  shape.nodes = 30;
  for (const auto& [path, bytes] : fuzz::InstallationFiles(shape)) WriteFile(root + "/" + path, bytes);
  for (const std::string& sub : fuzz::InstallationDirectories()) MakeDirs(root + "/" + sub);

  constexpr int kBackToBack = 10;
  std::set<std::string> seen;
  int duplicates = 0;
  std::map<std::string, unsigned long> highest;  // address -> serial of the runs so far
  for (int run = 0; run < kBackToBack; ++run) {
    // Every other run an hour behind: the clock set back, or another zone.
    const std::string zone = run % 2 ? "UTC+1" : "UTC";
    const RunResult result = e2e::Run(VX_NOT_EXE, {"*", "U"}, dir.path(),
                                 {{"DOSDRIVE_C", root}, {"VX", "C:\\VX"}, {"TZ", zone}});
    ASSERT_EQ(result.exit_code, 0) << result.out;
    std::map<std::string, unsigned long> lowest, top;
    for (const std::string& name : ListDir(root + "/NETMAIL")) {
      if (name[0] == '.') continue;
      const Bytes bytes = ReadFile(root + "/NETMAIL/" + name);
      const std::string msgid = MsgIdOf(std::string(bytes.begin(), bytes.end()));
      ASSERT_GT(msgid.size(), 9u) << name;
      duplicates += !seen.insert(msgid).second;
      const std::string address = msgid.substr(0, msgid.size() - 9);
      const unsigned long serial = std::stoul(msgid.substr(msgid.size() - 8), nullptr, 16);
      auto low = lowest.find(address);
      if (low == lowest.end() || serial < low->second) lowest[address] = serial;
      top[address] = std::max(top[address], serial);
      std::remove((root + "/NETMAIL/" + name).c_str());  // the mailer sends it
    }
    ASSERT_FALSE(lowest.empty());
    for (const auto& [address, serial] : lowest) {
      if (highest.count(address)) {
        EXPECT_GT(serial, highest[address]) << "run " << run << ", " << address;
      }
    }
    for (const auto& [address, serial] : top) highest[address] = serial;
  }
  EXPECT_EQ(duplicates, 0);
  std::printf("%d back-to-back runs, %zu MSGIDs, %d twice\n", kBackToBack, seen.size(), duplicates);
}

// Starts `exe` in `root`/WORK with drive C: at `root` and both mailers in
// C:\FD; returns its process id.
pid_t StartConverter(const std::string& root, const std::string& exe) {
  return Start(exe, {"D", "G"}, root + "/WORK",
               {"DOSDRIVE_C=" + root, "VX=C:\\VX", "FD=C:\\FD", "IM=C:\\FD", "TERM=dumb",
                "TZ=UTC"});
}

std::vector<std::string> TemporariesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const std::string& name : ListDir(dir))
    if (name.rfind(".vx-", 0) == 0) names.push_back(name);
  return names;
}

TEST(ConcurrencyTest, ConvertersInOneFolderLeaveEachOthersLiveTemporariesAlone) {
  constexpr int kRunsEach = 25;
  ScratchDir dir;
  const std::string root = dir / "c";
  fuzz::InstallationSpec shape;
  shape.areas = 3000;
  shape.nodes = 40;
  shape.links_per_area = 10;
  shape.link_slots = 20;
  auto files = fuzz::InstallationFiles(shape);
  // Both mailers keep their files in C:\FD.
  files["FD/FD.SYS"] = fuzz::MailerSystemFileBytes("C:\\FD\\", shape.mailer_tail, true);
  files["FD/IMFOLDER.CFG"] = files["IM/IMFOLDER.CFG"];
  for (const auto& [path, bytes] : files) WriteFile(root + "/" + path, bytes);
  for (const std::string& d : fuzz::InstallationDirectories()) MakeDirs(root + "/" + d);
  const std::string fd = VX2FD_EXE, im = VX2IM_EXE;
  const std::string folder = root + "/FD";
  // One left by a killed run, one of a run still going (it holds its lock).
  WriteFile(folder + "/.vx-Stale1.tmp", std::string("left behind"));
  WriteFile(folder + "/.vx-Live01.tmp", std::string("being written"));
  const int live = open((folder + "/.vx-Live01.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  ASSERT_EQ(Wait(StartConverter(root, fd)), 0);
  ASSERT_EQ(Wait(StartConverter(root, im)), 0);
  EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{".vx-Live01.tmp"});
  std::map<std::string, Bytes> expected;
  for (const char* name : {"FOLDER.FD", "SETUP.FD", "IMFOLDER.CFG", "FD.SYS"})
    expected[name] = ReadFile(folder + "/" + name);

  // Each program run again as soon as its last run ended, so that their
  // temporaries live side by side and each run's sweep meets the other's.
  std::map<pid_t, std::string> running = {{StartConverter(root, fd), fd}, {StartConverter(root, im), im}};
  std::map<std::string, int> started = {{fd, 1}, {im, 1}};
  std::map<int, int> exits;
  while (!running.empty()) {
    int status = 0;
    const pid_t pid = wait(&status);
    ASSERT_GT(pid, 0);
    const std::string exe = running.at(pid);
    running.erase(pid);
    ++exits[WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)];
    if (started[exe] < kRunsEach) {
      ++started[exe];
      running[StartConverter(root, exe)] = exe;
    }
  }
  EXPECT_EQ(exits, (std::map<int, int>{{0, 2 * kRunsEach}}));
  for (const auto& [name, bytes] : expected) EXPECT_EQ(ReadFile(folder + "/" + name), bytes) << name;
  EXPECT_EQ(TemporariesIn(folder), std::vector<std::string>{".vx-Live01.tmp"});
  close(live);
}

}  // namespace
}  // namespace vx::e2e
