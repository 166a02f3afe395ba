// Each converter killed (SIGKILL) at many moments of a run: every file it
// replaces must afterwards be wholly old or wholly new, and the mailers'
// system files must carry checksums that match their bytes. Ended by SIGTERM
// or SIGHUP instead, a run leaves no temporary, its log so far, and the
// mailers' two files as an old or a new pair. VX-NOT stopped by every signal
// that can end it: each message is whole or not there.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "e2e.h"
#include "formats/stored_msg.h"
#include "testing/installation.h"

namespace vx::e2e {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Runs per test from the environment variable `name`, else `fallback`.
int RunsFromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

struct ConverterCase {
  const char* name;
  const char* exe;
  std::vector<std::string> arguments;
  std::vector<std::string> replaced;  ///< below the drive root
  std::vector<std::string> sealed;    ///< of those, the mailers' system files
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ConverterCase& c, std::ostream* out) { *out << c.name; }

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc;
}

std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool SealMatches(const Bytes& b) {
  return b.size() >= 14699 && Le32(b, 7) == Crc32(b.data() + 11, 14695 - 11) &&
         Le32(b, 14695) == Crc32(b.data(), 14695);
}

/// An installation on disk, large enough for a run to take a while.
class Installation {
 public:
  explicit Installation(const ConverterCase& program) : program_(program) {
    fuzz::InstallationSpec shape;
    shape.areas = 6000;
    shape.nodes = 200;
    shape.links_per_area = 40;
    shape.link_slots = 60;
    files_ = fuzz::InstallationFiles(shape);
    for (const auto& [path, bytes] : files_) WriteFile(root() + "/" + path, bytes);
    for (const std::string& dir : fuzz::InstallationDirectories()) MakeDirs(root() + "/" + dir);
    CopyExecutable(program.exe, root() + "/BIN/" + program.name);
  }

  std::string root() const { return dir_ / "c"; }
  const Bytes& Original(const std::string& path) const { return files_.at(path); }

  /// Puts the replaced files back as they were before any run.
  void Restore() {
    for (const std::string& path : program_.replaced) WriteFile(root() + "/" + path, files_.at(path));
  }

  /// Starts the program with its standard output into `log` (or nowhere);
  /// returns its process id.
  pid_t Start(const std::string& log = "") {
    return e2e::Start(root() + "/BIN/" + program_.name, program_.arguments, root() + "/WORK",
                      {"DOSDRIVE_C=" + root(), "VX=C:\\VX", "RA=C:\\RA", "FD=C:\\FD",
                       "IM=C:\\IM", "TERM=dumb", "TZ=UTC"},
                      log);
  }

  /// Waits for the program; its exit code, or 128 + the signal.
  static int Wait(pid_t pid) { return e2e::Wait(pid); }


  /// Temporary files the runs left.
  int Leftovers() {
    int count = 0;
    for (const char* dir : {"RA", "FD", "IM"}) {
      for (const std::string& name : ListDir(root() + "/" + dir)) count += name.rfind(".vx-", 0) == 0;
    }
    return count;
  }

 private:
  const ConverterCase& program_;
  ScratchDir dir_;
  std::map<std::string, Bytes> files_;
};

// One whole run of the installation's program: its exit code and how long
// it took, in microseconds.
struct WholeRun {
  int code;
  long us;
};
WholeRun RunWhole(Installation& installation) {
  const auto start = std::chrono::steady_clock::now();
  const int code = Installation::Wait(installation.Start());
  return {code, static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count())};
}

// The middle one of the run times.
long Middle(std::vector<long> durations) {
  std::sort(durations.begin(), durations.end());
  return durations[durations.size() / 2];
}

void SleepMicroseconds(long us) {
  timespec t{us / 1000000, (us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

class KillTest : public ::testing::TestWithParam<ConverterCase> {};

TEST_P(KillTest, EveryReplacedFileIsWhollyOldOrWhollyNew) {
  const ConverterCase& program = GetParam();
  Installation installation(program);

  // Complete runs: the new files, and how long a run takes.
  std::vector<long> durations;
  std::map<std::string, Bytes> fresh;
  for (int i = 0; i < 3; ++i) {
    installation.Restore();
    const WholeRun run = RunWhole(installation);
    ASSERT_EQ(run.code, 0) << program.name;
    durations.push_back(run.us);
    for (const std::string& path : program.replaced) {
      const Bytes now = ReadFile(installation.root() + "/" + path);
      if (i > 0) {
        ASSERT_EQ(now, fresh[path]) << path << " differs between two whole runs";
      }
      fresh[path] = now;
      ASSERT_NE(now, installation.Original(path)) << path << " is not rewritten";
    }
  }
  for (const std::string& path : program.sealed) ASSERT_TRUE(SealMatches(fresh[path])) << path;
  const long run_us = Middle(durations);

  // VX_KILL_POINTS of them (36).
  const int kill_points = RunsFromEnvironment("VX_KILL_POINTS", 36);
  int killed = 0, finished = 0, left_by_kills = 0, mismatched = 0;
  std::map<std::string, int> old_after_kill, new_after_kill;
  for (int k = 0; k < kill_points; ++k) {
    installation.Restore();
    // Two thirds spread over the whole run, the rest packed around its end,
    // where the files are put in place.
    const int spread = kill_points * 2 / 3;
    const long delay = k < spread ? run_us * (k + 1) / spread
                                  : run_us * 85 / 100 + run_us * 30 / 100 * (k - spread) /
                                                            (kill_points - spread);
    const pid_t pid = installation.Start();
    SleepMicroseconds(delay);
    kill(pid, SIGKILL);
    const int code = Installation::Wait(pid);
    (code == 128 + SIGKILL ? killed : finished)++;
    // At most the one run's own; the runs before were swept by this one.
    const int left = installation.Leftovers();
    EXPECT_LE(left, static_cast<int>(program.replaced.size())) << program.name << " at " << delay << " us";
    left_by_kills += left;
    if (code != 128 + SIGKILL) {
      EXPECT_EQ(code, 0) << program.name << " at " << delay << " us";
    }
    std::set<bool> pair;  // whether each replaced file is the new one
    for (const std::string& path : program.replaced) {
      const std::string file = installation.root() + "/" + path;
      if (!Exists(file)) {
        ADD_FAILURE() << program.name << ": " << path << " gone after a kill at " << delay << " us";
        continue;
      }
      const Bytes now = ReadFile(file);
      const bool old = now == installation.Original(path);
      const bool whole_new = now == fresh[path];
      EXPECT_TRUE(old || whole_new) << program.name << ": " << path << " torn by a kill at "
                                    << delay << " us of " << run_us << " (" << now.size()
                                    << " bytes)";
      if (code == 128 + SIGKILL && old) ++old_after_kill[path];
      if (code == 128 + SIGKILL && !old && whole_new) ++new_after_kill[path];
      pair.insert(!old);
      for (const std::string& sealed : program.sealed) {
        if (sealed == path) {
          EXPECT_TRUE(SealMatches(now)) << path << " checksums do not match";
        }
      }
    }
    // No signal can be held against SIGKILL: only the moment between the
    // two renames can part the pair, so this is counted, not asserted.
    mismatched += pair.size() > 1;
  }
  // A killed run cannot remove its temporaries; the next run does.
  installation.Restore();
  ASSERT_EQ(Installation::Wait(installation.Start()), 0);
  EXPECT_EQ(installation.Leftovers(), 0) << "after a whole run following the kills";
  std::string summary;
  for (const std::string& path : program.replaced) {
    summary += " " + path + " old:" + std::to_string(old_after_kill[path]) +
               " new:" + std::to_string(new_after_kill[path]);
  }
  std::printf("%s: run %ld us, %d kill points (%d killed, %d had finished), %d temporaries left"
              " by them in all, swept by the next run; %d mismatched pairs;%s\n",
              program.name, run_us, kill_points, killed, finished, left_by_kills, mismatched,
              summary.c_str());
}

// Runs ended by SIGTERM or SIGHUP, in turns: VX_SIGNAL_RUNS of them (100).
TEST_P(KillTest, AnEndingSignalLeavesNoTemporaryTheLogAndAnOldOrNewPair) {
  const ConverterCase& program = GetParam();
  Installation installation(program);
  ScratchDir logs;
  const std::string log = logs / "screen.log";
  const int runs = RunsFromEnvironment("VX_SIGNAL_RUNS", 100);

  std::vector<long> durations;
  std::map<std::string, Bytes> fresh;
  for (int i = 0; i < 3; ++i) {
    installation.Restore();
    const WholeRun run = RunWhole(installation);
    ASSERT_EQ(run.code, 0) << program.name;
    durations.push_back(run.us);
    for (const std::string& path : program.replaced) fresh[path] = ReadFile(installation.root() + "/" + path);
  }
  const long run_us = Middle(durations);

  int killed = 0, finished = 0, leftovers = 0, mismatched = 0, silent = 0, new_pairs = 0;
  for (int k = 0; k < runs; ++k) {
    installation.Restore();
    // Half spread over the whole run, half packed around its end, where the
    // files are put in place.
    const long delay = k % 2 == 0 ? run_us * (k / 2 + 1) / (runs / 2 + 1)
                                  : run_us * 80 / 100 + run_us * 40 / 100 * (k / 2) / (runs / 2 + 1);
    const int signal_number = k % 4 < 2 ? SIGTERM : SIGHUP;
    std::remove(log.c_str());
    const pid_t pid = installation.Start(log);
    SleepMicroseconds(delay);
    // A run with a new file aside is past its start-up: it has a screen.
    const bool working = installation.Leftovers() > 0;
    kill(pid, signal_number);
    const int code = Installation::Wait(pid);
    const bool ended = code == 128 + signal_number;
    (ended ? killed : finished)++;
    if (!ended) {
      EXPECT_EQ(code, 0) << program.name << " at " << delay << " us";
    }
    const int left = installation.Leftovers();
    leftovers += left;
    EXPECT_EQ(left, 0) << program.name << ": temporaries after " << strsignal(signal_number)
                       << " at " << delay << " us";
    std::vector<bool> is_new;
    for (const std::string& path : program.replaced) {
      const Bytes now = ReadFile(installation.root() + "/" + path);
      const bool old = now == installation.Original(path);
      EXPECT_TRUE(old || now == fresh[path]) << program.name << ": " << path << " torn at " << delay << " us";
      is_new.push_back(!old);
    }
    if (is_new.size() == 2) {
      mismatched += is_new[0] != is_new[1];
      new_pairs += ended && is_new[0] && is_new[1];
      EXPECT_EQ(is_new[0], is_new[1]) << program.name << ": " << program.replaced[0]
                                      << (is_new[0] ? " new" : " old") << " beside "
                                      << program.replaced[1] << (is_new[1] ? " new" : " old")
                                      << " after " << strsignal(signal_number) << " at " << delay << " us";
    }
    // Killed before it was started, the program has not even made its log.
    const Bytes printed = Exists(log) ? ReadFile(log) : Bytes();
    const bool has_title = std::string(printed.begin(), printed.end()).find("Converter v1.02") != std::string::npos;
    if (ended && working) {
      EXPECT_TRUE(has_title) << program.name << ": no log after " << strsignal(signal_number) << " at "
                             << delay << " us";
    }
    silent += ended && !has_title;
  }
  std::printf("%s: run %ld us, %d signalled runs (%d ended by the signal, %d had finished, %d of"
              " those ended with the new pair), %d temporaries left, %d mismatched pairs, %d ended"
              " runs without a log\n",
              program.name, run_us, runs, killed, finished, new_pairs, leftovers, mismatched, silent);
}

// The notify tool cut short by a signal, half-way through its nodes: the log
// shows the progress line of every message it wrote.
TEST(NotifyKillTest, AnEndingSignalLeavesTheLogOfTheMessagesWritten) {
  const ConverterCase notify{"VX-NOT", VX_NOT_EXE, {"*"}, {}, {}};
  Installation installation(notify);
  ScratchDir logs;
  const std::string log = logs / "screen.log";
  const std::string netmail = installation.root() + "/NETMAIL";
  auto clear_netmail = [&] {
    for (const std::string& name : ListDir(netmail)) std::remove((netmail + "/" + name).c_str());
  };
  ASSERT_EQ(Installation::Wait(installation.Start(log)), 0);
  // The messages alone: the hidden MSGID state file has no progress line.
  const std::size_t all = ListVisible(netmail).size();
  ASSERT_GT(all, 100u);
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal_number));
    clear_netmail();
    const pid_t pid = installation.Start(log);
    // A quarter of the messages written, whatever the machine's speed.
    while (ListVisible(netmail).size() < all / 4) SleepMicroseconds(200);
    kill(pid, signal_number);
    ASSERT_EQ(Installation::Wait(pid), 128 + signal_number);
    const std::size_t written = ListVisible(netmail).size();
    const Bytes bytes = ReadFile(log);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t lines = 0;
    for (std::size_t at = text.find("Writing Notify for Node: "); at != std::string::npos;
         at = text.find("Writing Notify for Node: ", at + 1))
      ++lines;
    EXPECT_NE(text.find("Vexlo Node notify v1.02"), std::string::npos);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, all);
    EXPECT_GE(lines, written) << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Converters, KillTest,
    ::testing::Values(ConverterCase{"VX2RA", VX2RA_EXE, {"D", "E"}, {"RA/MESSAGES.RA"}, {}},
                      ConverterCase{"VX2FD", VX2FD_EXE, {"D", "E", "G"},
                                    {"FD/FOLDER.FD", "FD/SETUP.FD"}, {"FD/SETUP.FD"}},
                      ConverterCase{"VX2IM", VX2IM_EXE, {"D", "E", "G"},
                                    {"IM/IMFOLDER.CFG", "IM/FD.SYS"}, {"IM/FD.SYS"}}),
    [](const ::testing::TestParamInfo<ConverterCase>& info) { return std::string(info.param.name); });


// The parts of a message that differ from run to run: the date text of the
// header and the MSGID serial.
Bytes WithoutTimes(Bytes message) {
  if (message.size() < stored_msg::kSize) return message;
  std::fill(message.begin() + 144, message.begin() + 164, 0);
  const std::string mark = "\x01MSGID: ";
  auto at = std::search(message.begin(), message.end(), mark.begin(), mark.end());
  const std::string line_end = "\r\n";
  auto end = std::search(at, message.end(), line_end.begin(), line_end.end());
  if (at != message.end() && end - at >= static_cast<std::ptrdiff_t>(mark.size() + 8))
    std::fill(end - 8, end, '0');
  return message;
}

bool IsMessageName(const std::string& name) {
  return name.size() > 4 && name[0] != '.' && name.compare(name.size() - 4, 4, ".MSG") == 0;
}

bool IsTemporaryName(const std::string& name) {
  return name.rfind(".vx-", 0) == 0 && name.ends_with(".tmp");
}

TEST(NotifyKillTest, EveryMessageIsWholeOrAbsentWhateverStopsTheRun) {
  static const ConverterCase kNotify{"VX-NOT", VX_NOT_EXE, {"*", "U"}, {}, {}};
  Installation installation(kNotify);
  // Rebuilt with a node file large enough for a run to take a while.
  {
    fuzz::InstallationSpec shape;
    shape.areas = 300;
    shape.nodes = 800;
    shape.links_per_area = 40;
    shape.link_slots = 60;
    for (const auto& [path, bytes] : fuzz::InstallationFiles(shape)) {
      if (path.rfind("VX/", 0) == 0) WriteFile(installation.root() + "/" + path, bytes);
    }
  }
  const std::string netmail = installation.root() + "/NETMAIL";
  auto clear_messages = [&] {
    for (const std::string& name : ListDir(netmail)) {
      if (IsMessageName(name)) std::remove((netmail + "/" + name).c_str());
    }
  };

  // Whole runs: the messages by number, and how long a run takes.
  std::map<std::string, Bytes> whole;
  std::vector<long> durations;
  for (int i = 0; i < 3; ++i) {
    clear_messages();
    const WholeRun run = RunWhole(installation);
    ASSERT_EQ(run.code, 0);
    durations.push_back(run.us);
    std::map<std::string, Bytes> messages;
    for (const std::string& name : ListDir(netmail)) {
      if (IsMessageName(name)) messages[name] = WithoutTimes(ReadFile(netmail + "/" + name));
    }
    ASSERT_FALSE(messages.empty());
    if (i > 0) {
      ASSERT_EQ(messages, whole) << "two whole runs differ";
    }
    whole = std::move(messages);
  }
  const long run_us = Middle(durations);

  constexpr int kRuns = 100;
  const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGKILL};
  int stopped = 0, empty = 0, partial = 0, kept = 0;
  // A loaded machine may finish runs before their signal: more runs then,
  // until enough were really stopped.
  int k = 0;
  for (; k < kRuns || (stopped <= kRuns / 4 && k < 4 * kRuns); ++k) {
    clear_messages();
    const int signal_number = kSignals[k % 4];
    // Spread over the whole run, offset per signal so that each meets
    // different moments.
    const long delay = run_us * ((k * 37) % kRuns + 1) / (kRuns + 25);
    const pid_t pid = installation.Start();
    SleepMicroseconds(delay);
    kill(pid, signal_number);
    const int code = Installation::Wait(pid);
    if (code == 128 + signal_number) {
      ++stopped;
    } else {
      EXPECT_EQ(code, 0) << "signal " << signal_number << " at " << delay << " us";
    }
    for (const std::string& name : ListDir(netmail)) {
      if (!IsMessageName(name)) continue;
      const Bytes bytes = ReadFile(netmail + "/" + name);
      ++kept;
      if (bytes.empty()) {
        ++empty;
      } else if (!whole.count(name) || WithoutTimes(bytes) != whole.at(name)) {
        ++partial;
        ADD_FAILURE() << name << " is not whole after signal " << signal_number << " at "
                      << delay << " us (" << bytes.size() << " bytes)";
      }
    }
  }
  int left = 0;
  for (const std::string& name : ListDir(netmail)) left += IsTemporaryName(name);
  std::printf("VX-NOT: run %ld us, %d runs stopped by a signal of %d, %d messages kept, %d empty, "
              "%d partial, %d temporaries left\n",
              run_us, stopped, k, kept, empty, partial, left);
  EXPECT_EQ(empty, 0);
  EXPECT_EQ(partial, 0);
  EXPECT_GT(stopped, kRuns / 4) << "too few runs were stopped to tell anything";

  // What killed runs left behind is cleared by a later run once it is old
  // enough not to belong to a run still going.
  const timespec two_hours_ago[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
  for (const std::string& name : ListDir(netmail)) {
    if (IsTemporaryName(name))
      utimensat(AT_FDCWD, (netmail + "/" + name).c_str(), two_hours_ago, 0);
  }
  clear_messages();
  ASSERT_EQ(Installation::Wait(installation.Start()), 0);
  for (const std::string& name : ListDir(netmail)) {
    EXPECT_FALSE(IsTemporaryName(name)) << name << " is still there";
  }
}

}  // namespace
}  // namespace vx::e2e
