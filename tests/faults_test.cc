// Every file operation of each program, made to fail one at a time: the run
// must end with one of the program's exit codes or the run-time error stop,
// and the user's files must be as before or as a whole run leaves them.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "frontdoor/fd_driver.h"
#include "fuzz/fuzz_input.h"
#include "intermail/im_driver.h"
#include "notify/notify_driver.h"
#include "platform/path_mapping.h"
#include "platform/plain_renderer.h"
#include "remoteaccess/ra_driver.h"
#include "testing/faulty_file_system.h"
#include "testing/installation.h"

namespace vx {
namespace {

using testing::Fault;
using testing::FaultyFileSystem;
using testing::FileOp;
using testing::FileOpRecord;
using Bytes = std::vector<std::uint8_t>;
using Tree = std::map<std::string, Bytes>;

// One program with its command line, and what a faulted run of it is allowed to do. `replaced`
// holds full paths, looked up directly in a Tree; the two lists after it hold bare names, matched
// by last component through Matches.
struct ProgramCase {
  const char* name;
  int (*driver)(Platform&);
  std::vector<std::string> arguments;
  std::set<int> exit_codes;  ///< besides the run-time error stop
  /// Host paths of the user's files that the run replaces.
  std::vector<std::string> replaced;
  /// Files whose failed open ends the run with the DOS code itself.
  std::vector<std::string> code_passed_through;
  /// Files the program may fail to write without saying so (the semaphores,
  /// and the MSGID serials, which then come from the clock alone).
  std::vector<std::string> silent;
};

// Names the case in test listings instead of its bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

// All that is kept of one run, so that runs can be compared after their worlds are gone. `code`
// stays -1 when the driver throws.
struct Outcome {
  int code = -1;
  std::string screen;
  Tree files;
  std::vector<FileOpRecord> log;
  std::uint64_t operations = 0;
};

// Only the last component counts, so a bare name matches in whatever directory the file lies.
bool HasName(const std::string& path, const std::string& name) {
  return SameNameIgnoringCase(testing::LastComponent(path), name);
}

// Reads the underlying fake files, not the faulty wrapper, so taking a snapshot neither trips a
// fault nor adds to the operation count.
Tree Files(fuzz::World& world) {
  Tree tree;
  for (const std::string& path : world.AllFiles()) tree[path] = world.fake.files.FileBytes(path);
  return tree;
}

// Each run starts from this same shape. Faults are placed by operation numbers taken from the
// reference run, so the starting files must not vary between runs.
void Install(fuzz::World& world) {
  fuzz::InstallationSpec shape;
  shape.areas = 8;
  shape.nodes = 4;
  for (const auto& [path, bytes] : fuzz::InstallationFiles(shape)) {
    world.fake.files.AddFile("/c/" + path, bytes);
  }
}

Tree InitialFiles(const ProgramCase& program) {
  fuzz::World world(program.name);
  Install(world);
  return Files(world);
}

/// One run on a fresh installation, with the fault when one is given.
Outcome RunProgramOnce(const ProgramCase& program, std::optional<std::pair<std::uint64_t, Fault>> fault) {
  fuzz::World world(program.name);
  Install(world);
  world.fake.environment.arguments = program.arguments;
  FaultyFileSystem faulty(world.fake.files);
  // `first` is the number of the operation to fail, as logged by the reference run.
  if (fault) faulty.FailOperation(fault->first, fault->second);
  testing::FakePlatform& fake = world.fake;
  // The program sees the wrapper in place of the fake file system; the other devices are the
  // world's own.
  Platform platform{faulty, fake.screen, fake.machine, fake.environment,
                    fake.clock, fake.memory, fake.breaks};
  Outcome outcome;
  PlainRenderer renderer([&outcome](std::string_view text) { outcome.screen += text; });
  fake.screen.SetRenderer(&renderer);
  try {
    outcome.code = program.driver(platform);
  } catch (...) {
    // Recorded as a failure instead of passed on, so the screen and files are still collected for
    // the caller's messages.
    ADD_FAILURE() << program.name << ": an exception escaped the program";
  }
  fake.screen.Finish();
  // The renderer is a local that writes into `outcome`, so the screen must let go of it before
  // this function returns.
  fake.screen.SetRenderer(nullptr);
  outcome.files = Files(world);
  outcome.log = faulty.log();
  outcome.operations = faulty.operation_count();
  return outcome;
}

// The length test asks for something between prefix and suffix: ".vx-1.tmp" (9 characters) counts,
// ".vx-.tmp" (8) does not. A name such as ".vx-not-msgid" is no temporary, as it lacks the suffix.
bool IsTemporary(const std::string& path) {
  const std::string name = testing::LastComponent(path);
  return name.rfind(".vx-", 0) == 0 && name.size() > 8 && name.compare(name.size() - 4, 4, ".tmp") == 0;
}

bool IsMessage(const std::string& path) {
  return path.size() > 4 && SameNameIgnoringCase(path.substr(path.size() - 4), ".MSG");
}

bool Matches(const std::vector<std::string>& names, const std::string& path) {
  for (const std::string& name : names)
    if (HasName(path, name)) return true;
  return false;
}

/// Tree `a` equals `b` but for files of `names` that `a` may lack or hold
/// otherwise.
bool SameBut(const Tree& a, const Tree& b, const std::vector<std::string>& names) {
  // The exceptions apply in this direction only: a named file may be missing from `a` or differ
  // there.
  for (const auto& [path, bytes] : b) {
    if (Matches(names, path)) continue;
    auto it = a.find(path);
    if (it == a.end() || it->second != bytes) return false;
  }
  // A file that `b` lacks makes the trees differ, even when its name is in `names`.
  for (const auto& [path, bytes] : a)
    if (!b.count(path)) return false;
  return true;
}

class FaultsTest : public ::testing::TestWithParam<ProgramCase> {};

// A run without faults logs its file operations. Each logged operation is then failed in a fresh
// run, once for each fault that suits its kind, and the result is held against two trees: the
// files before the run and the files the reference run left.
TEST_P(FaultsTest, EveryOperationFailingAloneLosesNothing) {
  const ProgramCase& program = GetParam();
  const Tree before = InitialFiles(program);
  const Outcome reference = RunProgramOnce(program, std::nullopt);
  ASSERT_EQ(reference.code, 0) << reference.screen;
  // If the clean run left such a file unchanged, the later "old or new" check could not tell the
  // two apart and would prove little.
  for (const std::string& path : program.replaced) {
    ASSERT_TRUE(reference.files.count(path)) << path;
    ASSERT_NE(reference.files.at(path), before.at(path)) << path << " is not rewritten";
  }
  // A program that replaces no files is judged by the messages it writes, so there must be several
  // to lose.
  if (program.replaced.empty()) {
    int messages = 0;
    for (const auto& [path, bytes] : reference.files) messages += IsMessage(path);
    ASSERT_GE(messages, 4) << reference.screen;
  }

  // The fault for each kind of operation; writes also run out of disk.
  auto faults_for = [](const FileOpRecord& r) {
    std::vector<Fault> faults;
    switch (r.op) {
      case FileOp::kOpen: faults = {{dos_error::kAccessDenied}, {dos_error::kFileNotFound}}; break;
      case FileOp::kRemove:
      case FileOp::kReplace:
      case FileOp::kCreateTemporary:
      case FileOp::kCreateUnnamed:
      case FileOp::kLinkAs:
      case FileOp::kRenameNew:
      case FileOp::kRemoveStaleTemporaries:
      case FileOp::kLock:
      case FileOp::kUnlock: faults = {{dos_error::kAccessDenied}}; break;
      case FileOp::kListFiles: faults = {{dos_error::kDeviceFault}}; break;
      // The second fault has `partial` set: the read is half done before it fails.
      case FileOp::kRead: faults = {{dos_error::kDiskRead}, {dos_error::kDiskRead, true}}; break;
      // The fault with code 0 stands for a full disk: part of the data is written and no DOS error
      // is given. The exit code check below therefore expects kDiskWrite when such a fault stops
      // the run.
      case FileOp::kWrite: faults = {{dos_error::kDiskWrite}, {0, true}}; break;
      case FileOp::kSeek: faults = {{dos_error::kSeek}}; break;
      case FileOp::kTell:
      case FileOp::kSize:
      case FileOp::kClose:
      case FileOp::kVersion: faults = {{dos_error::kInvalidHandle}}; break;
      case FileOp::kSync: faults = {{dos_error::kDiskWrite}}; break;
    }
    return faults;
  };

  int runs = 0;
  std::map<int, int> exits;
  // Up to its fault a run repeats the reference run, so the logged number leads to the same
  // operation again.
  for (const FileOpRecord& planned : reference.log) {
    for (const Fault& fault : faults_for(planned)) {
      ++runs;
      const Outcome run = RunProgramOnce(program, std::make_pair(planned.number, fault));
      ++exits[run.code];
      std::vector<FileOpRecord> injected;
      for (const FileOpRecord& r : run.log)
        if (r.injected) injected.push_back(r);
      const std::string what = std::string(program.name) + ", " + testing::Describe(planned) +
                               " failing with " + std::to_string(fault.code) +
                               (fault.partial ? " (half done)" : "") + ": exit " +
                               std::to_string(run.code) + "\n" + run.screen;
      // Shows that the fault really struck, once, and on the kind of operation planned; otherwise
      // the checks below would judge a different case from the one in `what`.
      ASSERT_EQ(injected.size(), 1u) << what;
      ASSERT_EQ(injected[0].op, planned.op) << what;

      // The exit code: the program's own, or the error that stopped it.
      const int stop_code = fault.code != 0 ? fault.code : dos_error::kDiskWrite;
      // For these files a failed open may end the run with the DOS code and no "Runtime error"
      // line on the screen.
      const bool passed_through =
          planned.op == FileOp::kOpen && Matches(program.code_passed_through, planned.path);
      // One of the program's own codes is accepted here without a look at the screen; another code
      // must be that of the injected error.
      if (!program.exit_codes.count(run.code)) {
        EXPECT_EQ(run.code, stop_code) << what;
        if (!passed_through) {
          EXPECT_NE(run.screen.find("Runtime error " + std::to_string(run.code) + " at"),
                    std::string::npos)
              << what;
        }
      }
      // A failed write or close of a file being written is never a success.
      const bool write_failed = planned.writing && !Matches(program.silent, planned.path) &&
                                (planned.op == FileOp::kWrite || planned.op == FileOp::kSync ||
                                 planned.op == FileOp::kClose);
      if (write_failed) {
        EXPECT_NE(run.code, 0) << what;
      }

      // A message the reference run never wrote fails as well as a cut-off one. Messages that are
      // absent pass here, since a stopped run may have written fewer; the check for exit code 0
      // below covers those.
      for (const auto& [path, bytes] : run.files) {
        EXPECT_FALSE(IsTemporary(path)) << path << " left behind; " << what;
        if (IsMessage(path)) {
          auto it = reference.files.find(path);
          EXPECT_TRUE(it != reference.files.end() && it->second == bytes)
              << path << " is not the whole message a full run writes under that name; " << what;
        }
      }
      // A file that is gone counts as neither old nor new, so a replacement that deletes first and
      // then fails is caught.
      for (const std::string& path : program.replaced) {
        auto it = run.files.find(path);
        const bool old = it != run.files.end() && it->second == before.at(path);
        const bool whole_new = it != run.files.end() && it->second == reference.files.at(path);
        EXPECT_TRUE(old || whole_new) << path << " is neither the old nor the new file; " << what;
      }
      // Exit code 0 is allowed in two cases: the files match a full run, leaving aside the silent
      // ones, or nothing at all changed and the screen says "Unable to read".
      if (run.code == 0) {
        const bool as_full_run = SameBut(run.files, reference.files, program.silent);
        const bool untouched = run.files == before &&
                               run.screen.find("Unable to read") != std::string::npos;
        EXPECT_TRUE(as_full_run || untouched) << "success without the full result; " << what;
      }
    }
  }
  // Twelve runs ending with 0 and three with 250 add " 0:12 250:3"; the map keeps the codes in
  // rising order.
  std::string summary;
  for (const auto& [code, count] : exits) summary += " " + std::to_string(code) + ":" + std::to_string(count);
  std::printf("%s: %llu operations, %d faulted runs, exit codes%s\n", program.name,
              static_cast<unsigned long long>(reference.operations), runs, summary.c_str());
}

// Lists left out at the end of a case are empty: for the last three programs no failed write may
// go unreported and no open error may skip the "Runtime error" line. The empty `replaced` of
// VX-NOT selects the message count check.
INSTANTIATE_TEST_SUITE_P(
    Programs, FaultsTest,
    ::testing::Values(
        ProgramCase{"VX-NOT", RunNotify, {"*", "U"}, {0, 200, 250}, {}, {"NODEFILE.VX"},
                    {"FDRESCAN.NOW", "IMRESCAN.NOW", ".vx-not-msgid"}},
        ProgramCase{"VX2RA", RunRemoteAccess, {"D", "E"}, {0, 250, 255}, {"/c/RA/MESSAGES.RA"}},
        ProgramCase{"VX2FD", RunFrontDoor, {"D", "E", "G"}, {0, 250, 255},
                    {"/c/FD/FOLDER.FD", "/c/FD/SETUP.FD"}},
        ProgramCase{"VX2IM", RunInterMail, {"D", "E", "G"}, {0, 250, 255},
                    {"/c/IM/IMFOLDER.CFG", "/c/IM/FD.SYS"}}),
    [](const ::testing::TestParamInfo<ProgramCase>& info) {
      // GoogleTest takes only letters, digits and underscores in these names, so "VX-NOT" becomes
      // "VXNOT".
      std::string name;
      for (char c : std::string(info.param.name)) {
        if (c != '-') name += c;
      }
      return name;
    });

}  // namespace
}  // namespace vx
