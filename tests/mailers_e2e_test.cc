// VX2FD and VX2IM run as programs: the configuration on a mapped drive C:,
// the program beside its descriptions file, the screen read from standard
// output, the files compared with the model of both converters.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "e2e.h"
#include "testing/mailer_run.h"

namespace vx::e2e {
namespace {

using mailer_test::GenerateCase;
using mailer_test::Mailer;
using mailer_test::MailerCase;
using mailer_test::Model;

/// A small file system of its own over a directory, filled to the last
/// block, with the directory's files put back in first.
class FullDisk {
 public:
  explicit FullDisk(const std::string& dir) : dir_(dir) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    // The files are read before the mount, because the new file system hides what the directory
    // held.
    for (const std::string& name : ListDir(dir)) files[name] = ReadFile(dir + "/" + name);
    // Mounting needs privileges a test run may not have. On failure the directory is left as it
    // was and mounted() stays false, which the caller must check before relying on a full disk.
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0) return;
    mounted_ = true;
    // The old files go back before the filling starts; afterwards there would be no room for them.
    for (const auto& [name, bytes] : files) WriteFile(dir + "/" + name, bytes);
    std::ofstream fill(dir + "/fill", std::ios::binary);
    const std::string block(512, 'f');
    // Flushing after every block makes the stream notice the full disk at once; the failed write
    // ends the loop. The file "fill" stays and appears in the directory listings.
    while (fill.write(block.data(), block.size()) && fill.flush()) {
    }
  }
  ~FullDisk() {
    // MNT_DETACH takes the mount out of the tree even if something still has a file open there.
    // The directory's original files are then visible again.
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  // A copy would unmount the same directory a second time.
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

class MailersE2eTest : public ::testing::Test {
 protected:
  /// Writes the case: SETUP.VX and the area file in C:\VX, the mailer's file
  /// and an old folder file in C:\MAILER, the program and its descriptions
  /// file in bin/.
  void Install(const MailerCase& c, Mailer mailer, bool with_descriptions = true) {
    // Must come first: Program(), MailerFile() and FolderFile() all choose their paths by fd_.
    fd_ = mailer == Mailer::kFrontDoor;
    WriteFile(dir / "c/VX/SETUP.VX", c.vx.Bytes());
    WriteFile(dir / "c/VX/AREAFILE.VX", c.areas.Bytes());
    WriteFile(dir / "c/VX/AREAFILE.VXX", c.areas.IndexBytes());
    WriteFile(MailerFile(), c.mailer.Bytes());
    // Three known bytes, so a failed run can be shown to have left the folder file alone.
    WriteFile(FolderFile(), std::string("old"));
    CopyExecutable(fd_ ? VX2FD_EXE : VX2IM_EXE, Program());
    if (with_descriptions) {
      // One file name serves both programs. Without this file, a run with the external switch
      // fails.
      vx::testing::DescriptionsFile file;
      for (const auto& [tag, text] : c.descriptions) file.Entry(tag, text);
      WriteFile(dir / "bin/VX2IM.DES", file.Text());
    }
  }

  std::string Program() const { return dir / (fd_ ? "bin/VX2FD" : "bin/VX2IM"); }
  std::string MailerFile() const { return dir / (fd_ ? "c/MAILER/SETUP.FD" : "c/MAILER/FD.SYS"); }
  std::string FolderFile() const { return dir / (fd_ ? "c/MAILER/FOLDER.FD" : "c/MAILER/IMFOLDER.CFG"); }

  RunResult RunProgram(const std::vector<std::string>& args) {
    // Drive C: is the directory c of the scratch directory, so C:\VX and C:\MAILER are the places
    // Install fills. The mailer's directory is given in FD or IM, depending on the program.
    return vx::e2e::Run(Program(), args, dir.path(),
               {{"DOSDRIVE_C", dir / "c"}, {"VX", "C:\\VX"}, {fd_ ? "FD" : "IM", "C:\\MAILER"}});
  }

  /// Screen rows from row 7 on.
  static std::vector<std::string> StatusRows(const RunResult& r) {
    // The first six rows are skipped, so index 0 is row 7 and index 8 is row 15. Output of six
    // rows or fewer gives an empty list instead of a range past the end.
    std::vector<std::string> lines = Lines(r.out);
    if (lines.size() <= 6) return {};
    return std::vector<std::string>(lines.begin() + 6, lines.end());
  }

  static MailerCase Generated(Mailer mailer, unsigned seed) {
    std::mt19937 rng(seed);
    MailerCase c;
    // Draws until there are at least five areas. The generator is not seeded again between tries,
    // or a case that is too small would come back forever.
    do {
      c = GenerateCase(rng, mailer, 110);
    } while (c.areas.areas.size() < 5);
    // A known last area makes the area line predictable: "Writing area: LAST" stays on the screen
    // when a run stops there, and in a full run the later texts cover it completely.
    c.areas.areas.back().tag = "LAST";
    c.areas.areas.back().options = 0;
    // Used only by the model. A test that compares with Model must pass the program matching
    // commands, here "d" and "EXTERNAL", or set other switches.
    c.switches = {true, true, false};
    return c;
  }

  ScratchDir dir;
  bool fd_ = true;
};

TEST_F(MailersE2eTest, FrontDoorRun) {
  MailerCase c = Generated(Mailer::kFrontDoor, 11);
  Install(c, Mailer::kFrontDoor);
  const RunResult r = RunProgram({"d", "EXTERNAL"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const mailer_test::Expected e = Model(c, Mailer::kFrontDoor);
  EXPECT_EQ(ReadFile(FolderFile()), e.folders);
  EXPECT_EQ(ReadFile(MailerFile()), e.mailer_file);
  EXPECT_EQ(StatusRows(r), (std::vector<std::string>{
                               "Assuming: FrontDoor v2.02/NC or higher",
                               "Reading : Vexlo v1.10 configuration.",
                               "Writing C:\\MAILER\\FOLDER.FD.",
                               "Writing C:\\MAILER\\SETUP.FD",
                           }));
  // Only the two files may remain: a temporary file left behind would show up here.
  EXPECT_EQ(ListDir(dir / "c/MAILER"), (std::vector<std::string>{"FOLDER.FD", "SETUP.FD"}));
}

TEST_F(MailersE2eTest, FrontDoorUsageAndFailures) {
  MailerCase c = Generated(Mailer::kFrontDoor, 12);
  Install(c, Mailer::kFrontDoor, false);
  // "DESC" is no command, so the valid "g" beside it does not count either and the usage screen
  // appears, with exit code 0.
  RunResult r = RunProgram({"g", "DESC"});
  EXPECT_EQ(r.exit_code, 0);
  const std::vector<std::string> usage = StatusRows(r);
  ASSERT_GE(usage.size(), 9u);
  EXPECT_EQ(usage[1], "Usage   : VX2FD  < commands >");
  EXPECT_EQ(usage[8], "Groupsort   or g    Sort folders by group");

  r = RunProgram({"E"});
  EXPECT_EQ(r.exit_code, 250);  // nothing written is no success
  EXPECT_EQ(StatusRows(r).back(), "Unable to read external descriptions file");
  EXPECT_EQ(ReadFile(FolderFile()), std::vector<std::uint8_t>({'o', 'l', 'd'}));
  EXPECT_EQ(ReadFile(MailerFile()), c.mailer.Bytes());
  EXPECT_EQ(ListDir(dir / "c/MAILER"), (std::vector<std::string>{"FOLDER.FD", "SETUP.FD"}));

  // Done last, because the checks above still need the mailer's file.
  std::filesystem::remove(MailerFile());
  r = RunProgram({});
  EXPECT_EQ(r.exit_code, 250);
  EXPECT_EQ(StatusRows(r).back(), "Unable to open SETUP.FD");
}

TEST_F(MailersE2eTest, InterMailRunKeepsThePermissionsOfFdSys) {
  namespace fs = std::filesystem;
  MailerCase c = Generated(Mailer::kInterMail, 21);
  // Replaces the switches set by Generated to match the commands "DESCRIPTION" and "g" below.
  c.switches = {true, false, true};
  Install(c, Mailer::kInterMail);
  // Set after Install, which creates the file. The run puts a new file in its place, and that one
  // must take over these permissions instead of the defaults for new files.
  fs::permissions(MailerFile(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const RunResult r = RunProgram({"DESCRIPTION", "g"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const mailer_test::Expected e = Model(c, Mailer::kInterMail);
  EXPECT_EQ(ReadFile(FolderFile()), e.folders);
  EXPECT_EQ(ReadFile(MailerFile()), e.mailer_file);
  EXPECT_EQ(fs::status(MailerFile()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(StatusRows(r), (std::vector<std::string>{
                               "Assuming: InterMail v2.26 - v2.30",
                               "Reading : Vexlo v1.10 configuration.",
                               "Writing : C:\\MAILER\\IMFOLDER.CFG.",
                               "Writing : C:\\MAILER\\FD.SYS.",
                           }));
  EXPECT_EQ(ListDir(dir / "c/MAILER"), (std::vector<std::string>{"FD.SYS", "IMFOLDER.CFG"}));
}

TEST_F(MailersE2eTest, InterMailFailures) {
  MailerCase c = Generated(Mailer::kInterMail, 22);
  Install(c, Mailer::kInterMail, false);
  RunResult r = RunProgram({"e"});
  EXPECT_EQ(r.exit_code, 250);  // nothing written is no success
  EXPECT_EQ(StatusRows(r).back(), "Unable to read external descriptions file");
  EXPECT_EQ(ReadFile(FolderFile()), std::vector<std::uint8_t>({'o', 'l', 'd'}));
  EXPECT_EQ(ReadFile(MailerFile()), c.mailer.Bytes());
  EXPECT_EQ(ListDir(dir / "c/MAILER"), (std::vector<std::string>{"FD.SYS", "IMFOLDER.CFG"}));

  // A missing area index ends with 255, not with the 250 of the missing descriptions file.
  std::filesystem::remove(dir / "c/VX/AREAFILE.VXX");
  r = RunProgram({});
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(StatusRows(r).back(), "Unable to open C:\\VX\\AREAFILE.VXX (not found)");
  EXPECT_EQ(ReadFile(MailerFile()), c.mailer.Bytes());
}

// A full disk is no "cannot be written" failure of the programs' own: the
// write error stops the run with its number, the report below the lines.
TEST_F(MailersE2eTest, FullDiskStopsWithTheWriteError) {
  const struct {
    Mailer mailer;
    std::vector<std::string> rows;  ///< from row 7 on
    std::vector<std::string> files;
  } cases[] = {
      {Mailer::kFrontDoor,
       {"Assuming: FrontDoor v2.02/NC or higher", "Reading : Vexlo v1.10 configuration.",
        "Writing C:\\MAILER\\FOLDER.FD.", "Writing area: LAST", "Runtime error 101 at 0000:0503."},
       {"FOLDER.FD", "SETUP.FD", "fill"}},
      {Mailer::kInterMail,
       {"Assuming: InterMail v2.26 - v2.30", "Reading : Vexlo v1.10 configuration.",
        "Writing : C:\\MAILER\\IMFOLDER.CFG.", "Writing area: LAST",
        "Runtime error 101 at 0000:0607."},
       {"FD.SYS", "IMFOLDER.CFG", "fill"}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.files[0]);
    MailerCase c = Generated(k.mailer, 31);
    // Clears what the mailer before left behind; its files would otherwise appear in the listing
    // of this case.
    std::filesystem::remove_all(dir / "c/MAILER");
    Install(c, k.mailer);
    // Made after Install, so that it carries the installed files over. It is unmounted at the end
    // of each round, after the checks have read the files through it and before the next round
    // removes the directory.
    FullDisk disk(dir / "c/MAILER");
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    // No commands are given although the case has switches set; that does no harm, since nothing
    // here is compared with the model.
    const RunResult r = RunProgram({});
    EXPECT_EQ(r.exit_code, 101);
    EXPECT_EQ(StatusRows(r), k.rows);
    EXPECT_EQ(ReadFile(FolderFile()), std::vector<std::uint8_t>({'o', 'l', 'd'}));
    EXPECT_EQ(ReadFile(MailerFile()), c.mailer.Bytes());
    EXPECT_EQ(ListDir(dir / "c/MAILER"), k.files);
  }
}

}  // namespace
}  // namespace vx::e2e
