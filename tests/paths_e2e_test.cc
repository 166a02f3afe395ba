// How the programs find and name files on the host, run as programs: a FIFO
// where an input file belongs, DOS names in code page 437 against UTF-8
// names, DOSCASE=lower, and a home directory others may search but not list.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"
#include "testing/area_file_writer.h"
#include "testing/config_ra_writer.h"
#include "testing/descriptions_writer.h"
#include "testing/mailer_setup_writer.h"
#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

const FidoAddress kMain{2, 280, 1, 0};
const FidoAddress kNode{2, 280, 100, 0};

// Gives a reader that waits on the FIFOs an end of file once the grace time
// is over, so that a program that waits fails its case instead of hanging.
class FifoRescue {
 public:
  explicit FifoRescue(std::vector<std::string> fifos) : fifos_(std::move(fifos)) {
    thread_ = std::thread([this] {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (!done_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (!done_) {
        for (const std::string& fifo : fifos_) {
          int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
          if (fd >= 0) close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~FifoRescue() {
    done_ = true;
    thread_.join();
  }

 private:
  std::vector<std::string> fifos_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

class PathsE2eTest : public ::testing::Test {
 protected:
  /// The processor's files in c/VX, the mailers' in c/FD and c/IM, the BBS's
  /// in c/RA, the programs with their control and descriptions files in bin/.
  void Install(const std::string& netmail_dir = "C:\\NET\\") {
    vx::testing::SetupVx setup;
    setup.sysop_name = "Joe Sysop";
    setup.netmail_dir = netmail_dir;
    setup.semaphore_dir = "C:\\SEM\\";
    setup.mailer = 1;
    setup.akas = {kMain};
    setup.origin_lines[0] = "Paths test (2:280/1)";
    WriteFile(dir / "c/VX/SETUP.VX", setup.Bytes());
    vx::testing::NodeSpec node;
    node.address = kNode;
    node.sysop_name = "Jan Node";
    node.groups_read_write = vx::testing::GroupBits("A");
    vx::testing::NodeFile nodes;
    nodes.nodes = {node};
    WriteFile(dir / "c/VX/NODEFILE.VX", nodes.Bytes());
    WriteFile(dir / "c/VX/NODEFILE.VXX", nodes.IndexBytes());
    vx::testing::AreaFile areas;
    areas.link_slots = 2;
    vx::testing::AreaSpec area;
    area.tag = "LINKED";
    area.description = "Linked area";
    area.board = 1;
    area.origin_number = 1;
    area.storage_kind = 1;
    area.links = {kNode};
    areas.areas = {area};
    WriteFile(dir / "c/VX/AREAFILE.VX", areas.Bytes());
    WriteFile(dir / "c/VX/AREAFILE.VXX", areas.IndexBytes());
    MakeDirs(dir / "c/NET");
    MakeDirs(dir / "c/SEM");

    vx::testing::MailerSetup fd;
    fd.system_path = "C:\\FD\\";
    fd.addresses = {kMain};
    WriteFile(dir / "c/FD/SETUP.FD", fd.Bytes());
    vx::testing::MailerSetup im;
    im.kind = vx::testing::MailerSetup::Kind::kFdSys;
    im.system_path = "C:\\IM\\";
    im.addresses = {kMain};
    WriteFile(dir / "c/IM/FD.SYS", im.Bytes());
    vx::testing::ConfigRa ra;
    ra.addresses = {kMain};
    WriteFile(dir / "c/RA/CONFIG.RA", ra.Bytes());
    WriteFile(dir / "bin/VX2RA.CTL",
              std::string("GROUP A 100 10 10 1 0 0 0 NO 0 0\r\nSYSTEMPATH C:\\RA\r\n"));
    vx::testing::DescriptionsFile descriptions;
    descriptions.Entry("LINKED", "Linked area");
    WriteFile(dir / "bin/VX2RA.DES", descriptions.Text());
    WriteFile(dir / "bin/VX2IM.DES", descriptions.Text());
    for (const char* program : {VX_NOT_EXE, VX2RA_EXE, VX2FD_EXE, VX2IM_EXE})
      CopyExecutable(program, dir / ("bin/" + fs::path(program).filename().string()));
  }

  RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                       std::map<std::string, std::string> env = {}) {
    env.emplace("DOSDRIVE_C", dir / "c");
    env.emplace("VX", "C:\\VX");
    env.emplace("FD", "C:\\FD");
    env.emplace("IM", "C:\\IM");
    env.emplace("RA", "C:\\RA");
    for (auto it = env.begin(); it != env.end();) it = it->second.empty() ? env.erase(it) : ++it;
    return vx::e2e::Run(dir / ("bin/" + program), args, dir.path(), env);
  }

  /// The last non-blank screen row.
  static std::string LastRow(const RunResult& r) {
    std::vector<std::string> lines = Lines(r.out);
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos)
      lines.pop_back();
    return lines.empty() ? std::string() : lines.back();
  }

  ScratchDir dir;
};

TEST_F(PathsE2eTest, AFifoInPlaceOfAnInputFileCannotBeOpened) {
  const struct Case {
    std::vector<std::string> files;
    std::string program;
    std::vector<std::string> args;
    std::string env_vx;  // VX; empty = unset
    std::string line;    // the last status line; empty = the control file's
    int code;
  } cases[] = {
      {{"c/VX/SETUP.VX"}, "VX-NOT", {}, "C:\\VX", "Unable to open C:\\VX\\SETUP.VX (Not Found).",
       250},
      {{"SETUP.VX"}, "VX-NOT", {}, "", "Unable to open SETUP.VX (Not Found).", 250},
      // The current directory's is passed over for the one VX names.
      {{"SETUP.VX"}, "VX-NOT", {}, "C:\\VX", "Usage   : VX-NOT < address > <UNLINKED> <LIST>", 0},
      {{"c/VX/NODEFILE.VX"}, "VX-NOT", {"2:280/100"}, "C:\\VX",
       "Couldn't open C:\\VX\\NODEFILE.VX (sharing not allowed)", 5},
      {{"c/VX/AREAFILE.VXX"}, "VX2FD", {}, "C:\\VX",
       "Couldn't open C:\\VX\\AREAFILE.VXX (Sharing not allowed)", 255},
      {{"c/FD/SETUP.FD"}, "VX2FD", {}, "C:\\VX", "Unable to open SETUP.FD", 250},
      {{"c/IM/FD.SYS"}, "VX2IM", {}, "C:\\VX", "Unable to open C:\\IM\\FD.SYS", 250},
      {{"c/RA/CONFIG.RA"}, "VX2RA", {}, "C:\\VX", "Unable to open CONFIG.RA", 250},
      {{"bin/VX2RA.CTL"}, "VX2RA", {}, "C:\\VX", "", 255},
      {{"bin/VX2IM.DES", "bin/VX2RA.DES"}, "VX2IM", {"E"}, "C:\\VX",
       "Unable to read external descriptions file", 250},
  };
  for (const Case& c : cases) {
    Install();
    const std::string what = c.program + " with a FIFO as " + c.files[0];
    const std::string line =
        c.line.empty() ? "Control file " + fs::canonical(dir / "bin").string() +
                             "/VX2RA.CTLdoes not exist"
                       : c.line;
    // The same run with a directory in place of the file: the ending of a
    // file that exists but cannot be opened.
    for (const std::string& file : c.files) {
      fs::remove(dir / file);
      fs::create_directory(dir / file);
    }
    const RunResult with_directory = RunProgram(c.program, c.args, {{"VX", c.env_vx}});
    EXPECT_EQ(LastRow(with_directory), line) << what;
    EXPECT_EQ(with_directory.exit_code, c.code) << what;

    std::vector<std::string> fifos;
    for (const std::string& file : c.files) {
      fs::remove(dir / file);
      ASSERT_EQ(mkfifo((dir / file).c_str(), 0644), 0) << file;
      fifos.push_back(dir / file);
    }
    RunResult r;
    {
      FifoRescue rescue(fifos);
      r = RunProgram(c.program, c.args, {{"VX", c.env_vx}});
    }
    EXPECT_EQ(LastRow(r), line) << what;
    EXPECT_EQ(r.exit_code, c.code) << what;
    for (const std::string& fifo : fifos) EXPECT_TRUE(fs::is_fifo(fifo)) << fifo;
    fs::remove_all(dir / "c");
    fs::remove_all(dir / "bin");
    fs::remove(dir / "SETUP.VX");
  }
}

TEST_F(PathsE2eTest, DoscaseLowerNamesNewFilesInLowerCase) {
  Install();
  const std::map<std::string, std::string> lower = {{"DOSCASE", "lower"}};
  RunResult r = RunProgram("VX-NOT", {"*"}, lower);
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(ListVisible(dir / "c/NET"), std::vector<std::string>{"1.msg"});
  EXPECT_EQ(ListDir(dir / "c/SEM"), std::vector<std::string>{"fdrescan.now"});
  // The numbering sees its own lower-case names; without the setting the
  // names are as before.
  ASSERT_EQ(RunProgram("VX-NOT", {"*"}, lower).exit_code, 0);
  ASSERT_EQ(RunProgram("VX-NOT", {"*"}).exit_code, 0);
  EXPECT_EQ(ListVisible(dir / "c/NET"), (std::vector<std::string>{"1.msg", "2.msg", "3.MSG"}));
  EXPECT_EQ(ListDir(dir / "c/SEM"), std::vector<std::string>{"fdrescan.now"});

  auto sorted = [](std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  };
  const struct Converter {
    std::string program, folder, written, mailer_file;
  } converters[] = {
      {"VX2FD", "c/FD", "FOLDER.FD", "SETUP.FD"},
      {"VX2IM", "c/IM", "IMFOLDER.CFG", "FD.SYS"},
      {"VX2RA", "c/RA", "MESSAGES.RA", "CONFIG.RA"},
  };
  for (const Converter& c : converters) {
    std::string low = c.written;
    for (char& ch : low) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    r = RunProgram(c.program, {}, lower);
    ASSERT_EQ(r.exit_code, 0) << c.program << "\n" << r.out;
    EXPECT_EQ(ListDir(dir / c.folder), sorted({c.mailer_file, low}))
        << c.program;
    const std::vector<std::uint8_t> written = ReadFile(dir / (c.folder + "/" + low));
    // An existing file in upper case is replaced under its own name.
    fs::remove(dir / (c.folder + "/" + low));
    WriteFile(dir / (c.folder + "/" + c.written), std::string("old"));
    r = RunProgram(c.program, {}, lower);
    ASSERT_EQ(r.exit_code, 0) << c.program << "\n" << r.out;
    EXPECT_EQ(ListDir(dir / c.folder), sorted({c.mailer_file, c.written}))
        << c.program;
    EXPECT_EQ(ReadFile(dir / (c.folder + "/" + c.written)), written) << c.program;
  }
}

TEST_F(PathsE2eTest, CodePage437NamesFindTheirUtf8Folders) {
  // The netmail folder is NETMÄIL in SETUP.VX's code page 437 and on disk in
  // UTF-8, as unzip or a vfat mount makes it; VX names the configuration's.
  Install("C:\\NETM\x8EIL\\");
  fs::rename(dir / "c/VX", dir / "c/Vexl\xC3\xB6");
  MakeDirs(dir / "c/NETM\xC3\x84IL");
  RunResult r = RunProgram("VX-NOT", {"*"}, {{"VX", "C:\\VEXL\x94"}, {"DOSCASE", "lower"}});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(ListVisible(dir / "c/NETM\xC3\x84IL"), std::vector<std::string>{"1.msg"});
  EXPECT_EQ(ListDir(dir / "c"), (std::vector<std::string>{"FD", "IM", "NET", "NETM\xC3\x84IL",
                                                          "RA", "SEM", "Vexl\xC3\xB6"}));
}

TEST_F(PathsE2eTest, AHomeDirectoryThatCannotBeListedStillLeadsToTheFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a program as another user";
  if (!Exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is not installed";
  Install();
  // Mixed case below the directory that cannot be listed: only the name as
  // written leads there.
  fs::create_directories(dir / "home/fido/Mail");
  fs::rename(dir / "c/VX", dir / "home/fido/Mail/vx");
  for (const auto& entry : fs::recursive_directory_iterator(dir.path()))
    chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
  chmod((dir / "bin/VX-NOT").c_str(), 0755);
  chmod(dir.path().c_str(), 0755);
  chmod((dir / "home/fido").c_str(), 0711);
  std::vector<std::string> args = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                   dir / "bin/VX-NOT"};
  RunResult r = vx::e2e::Run("/usr/bin/setpriv", args, "/",
                    {{"VX", dir / "home/fido/Mail/vx"}, {"DOSDRIVE_C", dir / "c"}});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(LastRow(r), "Usage   : VX-NOT < address > <UNLINKED> <LIST>") << r.out;
}

}  // namespace
}  // namespace vx::e2e
