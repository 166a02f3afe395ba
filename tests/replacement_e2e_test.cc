// The converters run as root on an installation that belongs to the BBS's
// user: every file they replace keeps its owner, group and mode, a symbolic
// link stays a link, a file with two names gets the new contents under both,
// and a file without write bits is left alone as for any other user.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e.h"
#include "testing/installation.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr uid_t kBbsUser = 65534;
constexpr gid_t kBbsGroup = 65534;

struct ConverterCase {
  const char* label;
  const char* name;
  const char* exe;
  std::vector<std::string> arguments;
  std::string folder;     ///< below the drive root
  std::string linked;     ///< an output made a symbolic link to a file elsewhere
  std::string two_names;  ///< an output given a second name elsewhere
};

void PrintTo(const ConverterCase& c, std::ostream* out) { *out << c.label; }

class ReplacementTest : public ::testing::TestWithParam<ConverterCase> {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the files to the BBS's user";
    fuzz::InstallationSpec shape;
    shape.areas = 300;
    for (const auto& [path, bytes] : fuzz::InstallationFiles(shape)) WriteFile(Root() + "/" + path, bytes);
    for (const std::string& d : fuzz::InstallationDirectories()) MakeDirs(Root() + "/" + d);
    MakeDirs(Root() + "/ELSEWHERE");
    CopyExecutable(GetParam().exe, Root() + "/BIN/" + GetParam().name);
  }

  std::string Root() const { return dir_ / "c"; }
  std::string Path(const std::string& below) const { return Root() + "/" + below; }

  /// The folder and everything in it to the BBS's user, mode 664.
  void GiveAway(const std::string& folder) {
    ASSERT_EQ(chown(Path(folder).c_str(), kBbsUser, kBbsGroup), 0);
    for (const auto& entry : fs::directory_iterator(Path(folder))) {
      if (entry.is_symlink()) continue;
      ASSERT_EQ(chown(entry.path().c_str(), kBbsUser, kBbsGroup), 0);
      ASSERT_EQ(chmod(entry.path().c_str(), 0664), 0);
    }
  }

  RunResult RunConverter() {
    return vx::e2e::Run(Path("BIN/") + GetParam().name, GetParam().arguments, Path("WORK"),
               {{"DOSDRIVE_C", Root()}, {"VX", "C:\\VX"}, {"RA", "C:\\RA"}, {"FD", "C:\\FD"},
                {"IM", "C:\\IM"}, {"TZ", "UTC"}});
  }

  ScratchDir dir_;
};

TEST_P(ReplacementTest, OwnersModesAndLinksAreKept) {
  const ConverterCase& c = GetParam();
  std::vector<std::string> replaced;  // the files that get the new contents
  if (!c.linked.empty()) {
    const std::string real = "ELSEWHERE/" + fs::path(c.linked).filename().string();
    fs::rename(Path(c.linked), Path(real));
    fs::create_symlink("../" + real, Path(c.linked));
    replaced.push_back(real);
  }
  if (!c.two_names.empty()) {
    fs::create_hard_link(Path(c.two_names), Path("ELSEWHERE/SECOND-NAME"));
    replaced.push_back(c.two_names);
  }
  GiveAway(c.folder);
  GiveAway("ELSEWHERE");
  std::map<std::string, Bytes> old;
  for (const std::string& file : replaced) old[file] = ReadFile(Path(file));

  const RunResult run = RunConverter();
  ASSERT_EQ(run.exit_code, 0) << run.out;

  for (const std::string& file : replaced) {
    struct stat st {};
    ASSERT_EQ(stat(Path(file).c_str(), &st), 0) << file;
    EXPECT_EQ(st.st_uid, kBbsUser) << file;
    EXPECT_EQ(st.st_gid, kBbsGroup) << file;
    EXPECT_EQ(st.st_mode & 07777, 0664u) << file;
    EXPECT_NE(ReadFile(Path(file)), old[file]) << file;
  }
  if (!c.linked.empty()) {
    EXPECT_TRUE(fs::is_symlink(Path(c.linked)));
  }
  if (!c.two_names.empty()) {
    EXPECT_EQ(ReadFile(Path("ELSEWHERE/SECOND-NAME")), ReadFile(Path(c.two_names)));
  }
  for (const std::string& folder : {c.folder, std::string("ELSEWHERE")}) {
    for (const std::string& name : ListDir(Path(folder))) EXPECT_NE(name.rfind(".vx-", 0), 0u) << name;
  }
}

TEST_P(ReplacementTest, AFileWithoutWriteBitsIsLeftAsForAnyOtherUser) {
  const ConverterCase& c = GetParam();
  const std::string output = c.linked.empty() ? c.two_names : c.linked;
  GiveAway(c.folder);
  ASSERT_EQ(chmod(Path(output).c_str(), 0444), 0);
  const Bytes before = ReadFile(Path(output));
  const RunResult root_run = RunConverter();
  EXPECT_NE(root_run.exit_code, 0) << root_run.out;
  EXPECT_EQ(ReadFile(Path(output)), before);
  for (const std::string& name : ListDir(Path(c.folder))) EXPECT_NE(name.rfind(".vx-", 0), 0u) << name;
  // The BBS's user itself is refused by the system: the same ending.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0755), 0);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(kBbsGroup) != 0 || setuid(kBbsUser) != 0) _exit(255);
    const RunResult user_run = RunConverter();
    _exit(user_run.exit_code == root_run.exit_code && user_run.out == root_run.out ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "another ending for the BBS's user";
}

INSTANTIATE_TEST_SUITE_P(
    Converters, ReplacementTest,
    ::testing::Values(
        ConverterCase{"VX2RA", "VX2RA", VX2RA_EXE, {"D", "E"}, "RA", "RA/MESSAGES.RA", ""},
        ConverterCase{"VX2RA_TwoNames", "VX2RA", VX2RA_EXE, {"D", "E"}, "RA", "", "RA/MESSAGES.RA"},
        ConverterCase{"VX2FD", "VX2FD", VX2FD_EXE, {"D", "E", "G"}, "FD", "FD/FOLDER.FD", "FD/SETUP.FD"},
        ConverterCase{"VX2IM", "VX2IM", VX2IM_EXE, {"D", "E", "G"}, "IM", "IM/IMFOLDER.CFG", "IM/FD.SYS"},
        ConverterCase{"VX2IM_Swapped", "VX2IM", VX2IM_EXE, {"D", "E", "G"}, "IM", "IM/FD.SYS",
                      "IM/IMFOLDER.CFG"}),
    [](const ::testing::TestParamInfo<ConverterCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vx::e2e
