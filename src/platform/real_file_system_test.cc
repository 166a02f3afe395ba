#include "platform/real_file_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Permission and error behaviour that only the host's files have; what
// both file systems share is in file_system_conformance_test.cc.
class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vx-real-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    chmod(root_.c_str(), 0755);
    setenv("DOSDRIVE_T", root_.c_str(), 1);
    old_umask_ = umask(027);
  }
  void TearDown() override {
    umask(old_umask_);
    unsetenv("DOSDRIVE_T");
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  void MakeFile(const std::string& name, mode_t mode) {
    std::ofstream(root_ / name) << "old";
    chmod((root_ / name).c_str(), mode);
  }

  mode_t ModeOf(const std::string& name) {
    struct stat st;
    EXPECT_EQ(stat((root_ / name).c_str(), &st), 0) << name;
    return st.st_mode & 07777;
  }

  // Runs `check` as an ordinary user (root passes every permission test)
  // and returns what it returned.
  static int AsOrdinaryUser(const std::function<int()>& check) {
    if (geteuid() != 0) return check();
    pid_t child = fork();
    if (child == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
      _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path root_;
  mode_t old_umask_ = 0;
  RealFileSystem files_;
};

TEST_F(RealFileSystemTest, ReplaceKeepsTheTargetsPermissions) {
  MakeFile("Folder.FD", 0604);
  std::unique_ptr<File> temp;
  std::string temp_path;
  ASSERT_EQ(files_.CreateTemporary("T:\\", &temp, &temp_path), 0);
  temp->Close();
  // Private while it is written: what it will replace is not known yet.
  EXPECT_EQ(ModeOf(temp_path.substr(3)), 0600u);
  ASSERT_EQ(files_.Replace(temp_path, "T:\\FOLDER.FD"), 0);
  EXPECT_EQ(ModeOf("Folder.FD"), 0604u);
  EXPECT_FALSE(fs::exists(root_ / "FOLDER.FD"));
  // New files follow the umask as any other program's do.
  ASSERT_EQ(files_.CreateTemporary("T:\\", &temp, &temp_path), 0);
  temp->Close();
  ASSERT_EQ(files_.Replace(temp_path, "T:\\NEW.FD"), 0);
  EXPECT_EQ(ModeOf("NEW.FD"), 0640u);

  std::unique_ptr<File> file;
  ASSERT_EQ(files_.Open("T:\\New.Msg", OpenMode::kCreateNew, &file), 0);
  EXPECT_EQ(ModeOf("New.Msg"), 0640u);
}

TEST_F(RealFileSystemTest, PermissionsDeniedAreAccessDenied) {
  fs::create_directory(root_ / "locked");
  chmod((root_ / "locked").c_str(), 0555);
  MakeFile("secret", 0600);
  MakeFile("readonly", 0644);
  struct Case {
    const char* path;
    OpenMode mode;
  } cases[] = {
      {"T:\\LOCKED\\NEW.TXT", OpenMode::kCreate},
      {"T:\\LOCKED\\NEW.TXT", OpenMode::kCreateNew},
      {"T:\\SECRET", OpenMode::kRead},
      {"T:\\READONLY", OpenMode::kReadWrite},
  };
  for (const Case& c : cases) {
    int code = AsOrdinaryUser([&] {
      std::unique_ptr<File> file;
      return files_.Open(c.path, c.mode, &file);
    });
    EXPECT_EQ(code, dos_error::kAccessDenied) << c.path;
  }
  std::unique_ptr<File> temp;
  std::string path;
  EXPECT_EQ(AsOrdinaryUser([&] { return files_.CreateTemporary("T:\\LOCKED", &temp, &path); }),
            dos_error::kAccessDenied);
}

TEST_F(RealFileSystemTest, FullPathOfARelativePathStartsAtTheCurrentDirectory) {
  fs::path cwd = fs::current_path();
  fs::current_path(root_);
  std::string full = files_.FullPath("sub\\..\\Setup.VX");
  fs::current_path(cwd);
  EXPECT_EQ(full, fs::canonical(root_).string() + "/Setup.VX");
}

TEST_F(RealFileSystemTest, NamesMadeByOthersAreFoundInAnyCaseAfterOwnCreations) {
  RealFileSystem files;
  std::unique_ptr<File> file;
  // Fills the listing of the folder while looking up a name that is not there.
  ASSERT_EQ(files.Open("T:\\1.MSG", OpenMode::kCreateNew, &file), 0);
  file->Close();
  ASSERT_EQ(files.Open("T:\\2.MSG", OpenMode::kCreateNew, &file), 0);
  file->Close();
  // Another program writes a name in lower case.
  std::ofstream(root_ / "3.msg") << "theirs";
  EXPECT_EQ(files.Open("T:\\3.MSG", OpenMode::kCreateNew, &file), dos_error::kFileExists);
  ASSERT_EQ(files.Open("T:\\3.MSG", OpenMode::kRead, &file), 0);
  char text[6] = {};
  std::size_t got = 0;
  file->Read(text, sizeof text, &got);
  EXPECT_EQ(std::string(text, got), "theirs");
  file->Close();
  // Its own new names are known without a fresh listing, in their case.
  EXPECT_EQ(files.Open("t:\\1.msg", OpenMode::kCreateNew, &file), dos_error::kFileExists);
  files.Remove("T:\\2.MSG");
  EXPECT_EQ(files.Open("T:\\2.msg", OpenMode::kCreateNew, &file), 0);
  file->Close();
  EXPECT_TRUE(fs::exists(root_ / "2.msg"));
}

}  // namespace
}  // namespace vx
