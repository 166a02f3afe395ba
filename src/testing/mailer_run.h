#ifndef VX_TESTING_MAILER_RUN_H_
#define VX_TESTING_MAILER_RUN_H_

// For the VX2FD and VX2IM tests: a configuration installed on a fake
// machine, the programs run on it, file systems with chosen faults, and the
// checks both programs' tests make.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "common/crc.h"
#include "common/record.h"
#include "config/area_file_image.h"
#include "testing/descriptions_writer.h"
#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"
#include "testing/mailer_cases.h"
#include "testing/mailer_model.h"
#include "testing/record_by_record.h"

namespace vx::mailer_test {
// ---------------------------------------------------------------------------
// File system faults.

/// A file's name as FileLog shows it: upper case, without directory;
/// "*TEMP*" for temporary files.
inline std::string NameOf(const std::string& path) {
  std::string name = Upper(testing::LastComponent(path));
  return name.rfind(".VX-", 0) == 0 ? "*TEMP*" : name;
}

/// The pattern FaultyFileSystem matches temporary files with.
constexpr const char* kTemporaries = ".vx-*";

/// What a run did to the files, one line each: "open NAME" (+ " writable"),
/// "temporary DIRECTORY", "write NAME", "sync NAME", "replace FROM TO" and
/// "remove NAME".
inline std::vector<std::string> FileLog(const testing::FaultyFileSystem& files) {
  using testing::FileOp;
  std::vector<std::string> log;
  for (const testing::FileOpRecord& r : files.log()) {
    switch (r.op) {
      case FileOp::kOpen: log.push_back("open " + NameOf(r.path) + (r.writing ? " writable" : "")); break;
      case FileOp::kCreateTemporary: log.push_back("temporary " + r.path); break;
      case FileOp::kWrite: log.push_back("write " + NameOf(r.path)); break;
      case FileOp::kSync: log.push_back("sync " + NameOf(r.path)); break;
      case FileOp::kReplace: log.push_back("replace " + NameOf(r.path) + " " + NameOf(r.to)); break;
      case FileOp::kRemove: log.push_back("remove " + NameOf(r.path)); break;
      default: break;
    }
  }
  return log;
}

// ---------------------------------------------------------------------------
// The run fixture.

/// A configuration on drive C: (host /c): SETUP.VX and the area file in
/// C:\VX, the mailer's file in C:\MAILER, the program in /opt/vx.
class MailerRun {
 public:
  static constexpr const char* kMailerDir = "/c/MAILER";

  explicit MailerRun(Mailer mailer, MailerCase start = {}) : mailer_(mailer), c(std::move(start)) {
    c.mailer.kind = mailer == Mailer::kFrontDoor ? MailerSetup::Kind::kSetupFd : MailerSetup::Kind::kFdSys;
    p.files.MapDrive('C', "/c");
    p.files.AddDirectory("/c/MAILER");
    p.environment.variables["VX"] = "C:\\VX";
    p.environment.variables[Fd() ? "FD" : "IM"] = "C:\\MAILER";
    p.environment.program_path = Fd() ? "/opt/vx/VX2FD" : "/opt/vx/VX2IM";
  }

  bool Fd() const { return mailer_ == Mailer::kFrontDoor; }
  std::string MailerFile() const { return std::string(kMailerDir) + (Fd() ? "/SETUP.FD" : "/FD.SYS"); }
  std::string FolderFile() const { return std::string(kMailerDir) + (Fd() ? "/FOLDER.FD" : "/IMFOLDER.CFG"); }
  static std::vector<std::uint8_t> OldFolders() { return {'o', 'l', 'd'}; }

  /// Writes the case's files; the descriptions go into `descriptions_name`
  /// unless it is empty.
  void Install(const std::string& descriptions_name = "VX2IM.DES") {
    p.files.AddFile("/c/VX/SETUP.VX", c.vx.Bytes());
    c.areas.AddTo(p.files, "/c/VX");
    p.files.AddFile(MailerFile(), c.mailer.Bytes());
    p.files.AddFile(FolderFile(), OldFolders());
    if (!descriptions_name.empty()) {
      testing::DescriptionsFile file;
      for (const auto& [tag, text] : c.descriptions) file.Entry(tag, text);
      p.files.AddFile("/opt/vx/" + descriptions_name, file.Bytes());
    }
  }

  void SetArguments(const FolderSwitches& s) {
    p.environment.arguments.clear();
    if (s.description) p.environment.arguments.push_back("D");
    if (s.external) p.environment.arguments.push_back("e");
    if (s.groupsort) p.environment.arguments.push_back("GROUPSORT");
  }

  int Run(int (*driver)(Platform&)) { return p.Run(driver); }
  int RunOver(FileSystem& files, int (*driver)(Platform&)) {
    Platform real = p.platform();
    Platform faulty{files, real.screen, real.machine, real.environment, real.clock, real.memory, real.breaks};
    return driver(faulty);
  }

  /// Screen row (1-based) as plain text.
  std::string Row(int row) const { return p.screen.RowText(row - 1); }
  int Colour(int row) const { return (p.screen.At(0, row - 1) >> 8) & 0x0F; }
  int CursorRow() const { return p.screen.CursorRow() + 1; }
  int TimeSlices() const {
    return static_cast<int>(std::count_if(p.machine.calls.begin(), p.machine.calls.end(),
                                          [](const auto& call) { return call.first == 0x28; }));
  }
  /// Files in a host directory that a run left under a temporary name.
  std::vector<std::string> Leftovers(const std::string& dir = kMailerDir) const {
    std::vector<std::string> names;
    for (const std::string& name : p.files.FilesIn(dir))
      if (name.rfind(".vx-", 0) == 0) names.push_back(name);
    return names;
  }

  /// The folder file and the mailer file as the case had them.
  void ExpectFilesUnchanged() const {
    EXPECT_EQ(p.files.FileBytes(FolderFile()), OldFolders());
    EXPECT_EQ(p.files.FileBytes(MailerFile()), c.mailer.Bytes());
    EXPECT_TRUE(Leftovers().empty());
  }

  /// The files and time slices the model gives for the case, sealed, and
  /// no temporary left.
  void ExpectModelOutput() const {
    const Expected e = Model(c, mailer_);
    EXPECT_EQ(p.files.FileBytes(FolderFile()), e.folders);
    EXPECT_EQ(p.files.FileBytes(MailerFile()), e.mailer_file);
    EXPECT_EQ(TimeSlices(), e.time_slices);
    EXPECT_TRUE(Leftovers().empty());
    ExpectSealed();
  }

  /// Both checksums of the mailer file recomputed from its bytes.
  void ExpectSealed() const {
    const std::vector<std::uint8_t> bytes = p.files.FileBytes(MailerFile());
    ASSERT_GE(bytes.size(), 14699u);
    const RecordReader r(bytes);
    EXPECT_EQ(r.Get(Field<std::uint32_t>{7}), Crc32(bytes.data() + 11, 14684));
    EXPECT_EQ(r.Get(Field<std::uint32_t>{14695}), Crc32(bytes.data(), 14695));
  }

  Mailer mailer_;
  MailerCase c;
  testing::FakePlatform p;
};

/// Runs `driver` on generated configurations (damaged area files among
/// them) twice, with AREAFILE.VX taken in whole and read record by record,
/// and expects the same files, screen and exit code.
inline void ExpectTheSameRunsReadingRecordByRecord(Mailer mailer, int (*driver)(Platform&)) {
  std::mt19937 rng(2026);
  for (int version : {100, 101, 102, 110, 200}) {
    for (int s = 0; s < 8; ++s) {
      MailerCase c = GenerateCase(rng, mailer, version);
      c.switches = {(s & 1) != 0, (s & 2) != 0, (s & 4) != 0};
      if (s % 3 == 1) c.areas.cut_at = c.areas.Bytes().size() * static_cast<std::size_t>(s) / 8;
      if (s == 5) c.areas.stated_record_length = 7;
      SCOPED_TRACE("version " + std::to_string(version) + " switches " + std::to_string(s) +
                   " areas " + std::to_string(c.areas.areas.size()));
      testing::ExpectTheSameRunReadingRecordByRecord(
          [&](const testing::WatchOver& over) {
            MailerRun run(mailer, c);
            run.Install();
            run.SetArguments(c.switches);
            testing::ConverterRun outcome;
            outcome.code = run.RunOver(over(run.p.files), driver);
            outcome.files = {run.p.files.FileBytes(run.FolderFile()),
                             run.p.files.FileBytes(run.MailerFile())};
            outcome.screen = run.p.ScreenLines();
            return outcome;
          },
          c.areas.areas.size());
    }
  }
}

/// A whole run of `driver` over a fake that logs every file operation: no
/// file is written in place, both new files are synced before the first
/// goes in, and the two go in one right after the other, system file first.
inline void ExpectBothFilesGoInTogether(Mailer mailer, int (*driver)(Platform&)) {
  MailerCase c = BasicCase();
  testing::AreaSpec area;
  area.tag = "AREA";
  c.areas.areas = {area};
  MailerRun run(mailer, c);
  run.Install();
  testing::FaultyFileSystem files(run.p.files);
  ASSERT_EQ(run.RunOver(files, driver), 0);
  const bool fd = mailer == Mailer::kFrontDoor;
  const std::string system = fd ? "SETUP.FD" : "FD.SYS";
  const std::string folders = fd ? "FOLDER.FD" : "IMFOLDER.CFG";
  const std::vector<std::string> log = FileLog(files);
  EXPECT_EQ(std::count(log.begin(), log.end(), "write " + system), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "write " + folders), 0);
  const auto system_replaced = std::find(log.begin(), log.end(), "replace *TEMP* " + system);
  ASSERT_NE(system_replaced, log.end());
  EXPECT_EQ(std::count(log.begin(), system_replaced, "sync *TEMP*"), 2);
  EXPECT_EQ(*(system_replaced - 1), "sync *TEMP*");
  ASSERT_NE(system_replaced + 1, log.end());
  EXPECT_EQ(*(system_replaced + 1), "replace *TEMP* " + folders);
  run.ExpectSealed();
  EXPECT_NE(run.p.files.FileBytes(run.FolderFile()), MailerRun::OldFolders());
}

}  // namespace vx::mailer_test

#endif  // VX_TESTING_MAILER_RUN_H_
