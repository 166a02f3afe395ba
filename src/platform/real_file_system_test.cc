/*
 * Exercises RealFileSystem on a real folder of the host. Each test gets a new temporary folder
 * that stands for drive T: through DOSDRIVE_T, calls the file system with DOS paths and checks the
 * outcome, mostly with POSIX and std::filesystem calls that bypass it. Replacing a file is a
 * sequence: create a temporary, write it, close it, then Replace. Environment, umask and current
 * directory belong to the whole process, so they are put back afterwards. When root runs the
 * tests, checks that need an ordinary user happen in a forked child, which reports through its
 * exit status.
 */
#include "platform/real_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/path_mapping.h"
#include <iterator>
#include <string>
#include <vector>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Permission and error behaviour that only the host's files have; what
// both file systems share is in file_system_conformance_test.cc.
class RealFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so it needs a writable buffer that
    // outlives the call.
    std::string pattern = (fs::temp_directory_path() / "vx-real-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    // mkdtemp makes the folder 0700. The children that run as user 65534 could not even reach the
    // files in it without this.
    chmod(root_.c_str(), 0755);
    setenv("DOSDRIVE_T", root_.c_str(), 1);
    // With 027 a file created with 0666 comes out as 0640, the mode the tests expect of new files.
    old_umask_ = umask(027);
  }
  void TearDown() override {
    umask(old_umask_);
    unsetenv("DOSDRIVE_T");
    // Needed here as well as in the test that sets it: a failed ASSERT there returns before its
    // own unsetenv, and the setting would leak into later tests.
    unsetenv("DOSCASE");
    // An ordinary user cannot empty a folder left at 0555. The iterator enters a folder at its
    // next step, after the loop body has given the owner its rights back.
    for (const auto& entry : fs::recursive_directory_iterator(root_))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }

  // Creates the file, or truncates an existing one, which keeps its inode and owner. The explicit
  // chmod makes the mode exact whatever the umask is, and comes after the write so that 0444 can
  // be asked for too.
  void MakeFile(const std::string& name, mode_t mode) {
    std::ofstream(root_ / name) << "old";
    chmod((root_ / name).c_str(), mode);
  }

  mode_t ModeOf(const std::string& name) {
    struct stat st;
    EXPECT_EQ(stat((root_ / name).c_str(), &st), 0) << name;
    // Drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    return st.st_mode & 07777;
  }

  // Runs `check` as an ordinary user (root passes every permission test)
  // and returns what it returned.
  static int AsOrdinaryUser(const std::function<int()>& check) {
    // Without root the check runs in this process and its side effects stay. In the forked case,
    // changes to memory are lost with the child and just the exit status comes back, so a check
    // has to return its verdict as a number from 0 to 255.
    if (geteuid() != 0) return check();
    pid_t child = fork();
    if (child == 0) {
      // The group goes first: once the user ID is no longer root's, the process may not change its
      // group. 255 reports that the switch failed.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(255);
      // _exit skips the exit handlers and stream buffers the child inherited from the test
      // program.
      _exit(check());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // An exit status is 0 to 255, so -1 can only mean that the child did not exit by itself.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string Contents(const std::string& name) {
    std::ifstream in(root_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  struct stat StatOf(const std::string& name) {
    // Zeroed, so that after a failed stat the caller compares zeros and not leftover memory.
    struct stat st {};
    EXPECT_EQ(stat((root_ / name).c_str(), &st), 0) << name;
    return st;
  }

  // Looks at one folder without descending, so tests that use subfolders ask for each by name.
  std::vector<std::string> Temporaries(const std::string& dir = "") {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / dir)) {
      const std::string name = entry.path().filename();
      // rfind with position 0 can match at the start of the name only, which makes it a prefix
      // test.
      if (name.rfind(".vx-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  // The way a converter puts a new version of `target` in place.
  int ReplaceWith(const std::string& target, const std::string& bytes) {
    std::unique_ptr<File> file;
    std::string path;
    // On failure there is no temporary to clean up, and the code goes straight to the caller.
    if (int code = files_.CreateAside(target, &file, &path)) return code;
    std::size_t put = 0;
    EXPECT_EQ(file->Write(bytes.data(), bytes.size(), &put), 0);
    EXPECT_EQ(file->Sync(), 0);
    EXPECT_EQ(file->Close(), 0);
    const int code = files_.Replace(path, target);
    // A refused Replace leaves the temporary in place and the caller has to remove it. The tests
    // that expect a refusal then find no leftovers.
    if (code != 0) {
      EXPECT_EQ(files_.Remove(path), 0);
    }
    return code;
  }

  fs::path root_;
  mode_t old_umask_ = 0;
  // Built with the fixture, before SetUp sets DOSDRIVE_T, so the tests rely on the variable being
  // read when a path is used and not at construction.
  RealFileSystem files_;
};

TEST_F(RealFileSystemTest, ANewVersionHasTheOwnerGroupAndModeOfTheOldBeforeItHoldsAByte) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give files to another user";
  // The umask would turn 0664 into 0640 and 0604 into 0600, so equal modes show that the mode was
  // set explicitly. The owners cover a change of both IDs, of one alone and of none.
  struct Case {
    mode_t mode;
    uid_t owner;
    gid_t group;
  } cases[] = {{0664, 65534, 65534}, {0600, 65534, 0}, {0640, 0, 65534}, {0604, 0, 0}};
  for (const Case& c : cases) {
    // std::to_string prints the mode in decimal: 0664 appears as 436.
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.owner) + ":" + std::to_string(c.group));
    MakeFile("SETUP.FD", c.mode);
    ASSERT_EQ(chown((root_ / "SETUP.FD").c_str(), c.owner, c.group), 0);
    std::unique_ptr<File> file;
    // Receives a DOS path such as T:\NAME; substr(3) cuts off the drive and the backslash and
    // leaves the name inside root_.
    std::string path;
    ASSERT_EQ(files_.CreateAside("T:\\SETUP.FD", &file, &path), 0);
    // Still empty, it is as private as the file it will replace.
    const struct stat aside = StatOf(path.substr(3));
    EXPECT_EQ(aside.st_size, 0);
    EXPECT_EQ(aside.st_mode & 07777, c.mode);
    EXPECT_EQ(aside.st_uid, c.owner);
    EXPECT_EQ(aside.st_gid, c.group);
    std::size_t put = 0;
    ASSERT_EQ(file->Write("new", 3, &put), 0);
    ASSERT_EQ(file->Close(), 0);
    ASSERT_EQ(files_.Replace(path, "T:\\SETUP.FD"), 0);
    const struct stat now = StatOf("SETUP.FD");
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(now.st_uid, c.owner);
    EXPECT_EQ(now.st_gid, c.group);
    EXPECT_EQ(Contents("SETUP.FD"), "new");
    EXPECT_TRUE(Temporaries().empty());
  }
}

TEST_F(RealFileSystemTest, AnOrdinaryUserKeepsTheModeAndTheGroupItMaySet) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to set up the users";
  // The BBS's files belong to another user; the folder is the group's.
  chown(root_.c_str(), 0, 65534);
  // User 65534 gets its right to create and rename in the folder through the group, as the folder
  // itself belongs to root.
  chmod(root_.c_str(), 0775);
  MakeFile("FOLDER.FD", 0666);
  ASSERT_EQ(chown((root_ / "FOLDER.FD").c_str(), 0, 65534), 0);
  // The child creates the temporary, so the new file belongs to 65534. The parent, still root,
  // inspects what the child left on disk.
  const int code = AsOrdinaryUser([this] { return ReplaceWith("T:\\FOLDER.FD", "new"); });
  EXPECT_EQ(code, 0);
  const struct stat now = StatOf("FOLDER.FD");
  // A file merely created under the umask would be 0640 here.
  EXPECT_EQ(now.st_mode & 07777, 0666u);
  EXPECT_EQ(now.st_uid, 65534u);  // it may not give the file away
  EXPECT_EQ(now.st_gid, 65534u);
  EXPECT_EQ(Contents("FOLDER.FD"), "new");
}

TEST_F(RealFileSystemTest, ALinkStaysALinkAndEveryNameSeesTheNewContents) {
  fs::create_directory(root_ / "real");
  std::ofstream(root_ / "real" / "FOLDER.FD") << "old";
  // The link text is relative and is resolved from the folder that holds the link.
  fs::create_symlink("real/FOLDER.FD", root_ / "FOLDER.FD");
  std::ofstream(root_ / "SETUP.FD") << "old";
  fs::create_hard_link(root_ / "SETUP.FD", root_ / "real" / "SETUP.FD");
  // An unchanged inode proves that the contents went into the existing file. Renaming a new file
  // over this name would leave real/SETUP.FD with the old bytes.
  const ino_t setup_inode = StatOf("SETUP.FD").st_ino;

  ASSERT_EQ(ReplaceWith("T:\\FOLDER.FD", "new folders"), 0);
  EXPECT_TRUE(fs::is_symlink(root_ / "FOLDER.FD"));
  EXPECT_EQ(fs::read_symlink(root_ / "FOLDER.FD"), "real/FOLDER.FD");
  EXPECT_EQ(Contents("real/FOLDER.FD"), "new folders");

  ASSERT_EQ(ReplaceWith("T:\\SETUP.FD", "new"), 0);
  EXPECT_EQ(StatOf("SETUP.FD").st_ino, setup_inode);
  EXPECT_EQ(StatOf("SETUP.FD").st_nlink, 2u);
  EXPECT_EQ(Contents("SETUP.FD"), "new");
  EXPECT_EQ(Contents("real/SETUP.FD"), "new");
  // Both folders are checked, because a temporary may be made beside the link or beside the file
  // it leads to.
  EXPECT_TRUE(Temporaries().empty());
  EXPECT_TRUE(Temporaries("real").empty());
}

// The kernel lets root write to a 0444 file, so when root runs this the refusal has to come from
// RealFileSystem itself.
TEST_F(RealFileSystemTest, AFileWithoutWriteBitsIsWriteProtectedForRootToo) {
  MakeFile("MESSAGES.RA", 0444);
  std::unique_ptr<File> file;
  EXPECT_EQ(files_.Open("T:\\MESSAGES.RA", OpenMode::kReadWrite, &file), dos_error::kAccessDenied);
  EXPECT_EQ(files_.Open("T:\\MESSAGES.RA", OpenMode::kCreate, &file), dos_error::kAccessDenied);
  EXPECT_EQ(ReplaceWith("T:\\MESSAGES.RA", "new"), dos_error::kAccessDenied);
  // kCreate empties an existing file, so the old bytes show that it was refused before anything
  // was truncated.
  EXPECT_EQ(Contents("MESSAGES.RA"), "old");
  EXPECT_EQ(files_.Open("T:\\MESSAGES.RA", OpenMode::kRead, &file), 0);
  EXPECT_TRUE(Temporaries().empty());
}

TEST_F(RealFileSystemTest, LinksOfAnotherUserDoNotSteerTheRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make links of another user";
  // A folder the group may write, and files elsewhere that a link could
  // point a run of root's at.
  fs::create_directory(root_ / "shared");
  // create_directory is subject to the umask and would give 0750; the group's write bit has to be
  // set explicitly.
  chmod((root_ / "shared").c_str(), 0775);
  MakeFile("precious", 0644);
  // A symbolic link is followed when its owner is the running user, 0 here, or the owner of its
  // folder. A hard-linked file is accepted when the folder's owner owns it. So 65534 is refused in
  // a folder of 0 and accepted in a folder of 65534.
  struct Case {
    const char* name;
    bool symbolic;
    uid_t link_owner;  // of the symbolic link, or of the hard-linked file
    uid_t folder_owner;
    bool followed;
  } cases[] = {
      {"symbolic link of another user", true, 65534, 0, false},
      {"symbolic link of the folder's owner", true, 65534, 65534, true},
      {"symbolic link of the running user", true, 0, 65534, true},
      {"hard link of another user", false, 65534, 0, false},
      {"hard link of the folder's owner", false, 65534, 65534, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts "old" back, since a case that was followed leaves "new" behind.
    MakeFile("precious", 0666);
    ASSERT_EQ(chown((root_ / "shared").c_str(), c.folder_owner, 0), 0);
    const fs::path link = root_ / "shared" / "FOLDER.FD";
    // Removes the name and not the file it leads to. In the first round there is nothing to
    // remove, which is no error.
    fs::remove(link);
    if (c.symbolic) {
      fs::create_symlink(root_ / "precious", link);
      // lchown changes the link itself, where chown would change `precious` behind it. The group
      // value -1 leaves the group alone.
      ASSERT_EQ(lchown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    } else {
      fs::create_hard_link(root_ / "precious", link);
      // Both names share one inode, so this changes the owner of `precious` as well.
      ASSERT_EQ(chown(link.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0);
    }
    // The folder is called shared on disk, so the lookup also has to ignore case.
    const int code = ReplaceWith("T:\\SHARED\\FOLDER.FD", "new");
    EXPECT_EQ(code, c.followed ? 0 : dos_error::kAccessDenied);
    EXPECT_EQ(Contents("precious"), c.followed ? "new" : "old");
    // Followed or refused, the link must still be a link and not have been replaced by a regular
    // file.
    EXPECT_EQ(fs::is_symlink(link), c.symbolic);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_TRUE(Temporaries("shared").empty());
  }
  // A file of another user's with one name is no link: it is replaced.
  fs::remove(root_ / "shared" / "FOLDER.FD");
  MakeFile("shared/FOLDER.FD", 0644);
  ASSERT_EQ(chown((root_ / "shared" / "FOLDER.FD").c_str(), 65534, 65534), 0);
  EXPECT_EQ(ReplaceWith("T:\\SHARED\\FOLDER.FD", "new"), 0);
  EXPECT_EQ(Contents("shared/FOLDER.FD"), "new");
}

TEST_F(RealFileSystemTest, TemporariesThatNobodyHoldsAreSweptBeforeANewOne) {
  std::ofstream(root_ / ".vx-Stale1.tmp") << "left by a killed run";
  std::ofstream(root_ / ".vx-Live01.tmp") << "being written";
  std::ofstream(root_ / ".vx-other.tmp") << "not a name of ours";
  MakeFile("FOLDER.FD", 0644);
  // The name fits the pattern and the file behind it is not locked, yet the link has to stay: the
  // sweep must not judge it by its target.
  fs::create_symlink("FOLDER.FD", root_ / ".vx-Link01.tmp");
  // Another run's live temporary: it holds the lock.
  const int live = open((root_ / ".vx-Live01.tmp").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  // A flock lock belongs to the open file, not to the process, so this descriptor conflicts with
  // the file system's own opens just as another program's would.
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  std::unique_ptr<File> file;
  std::string path;
  ASSERT_EQ(files_.CreateAside("T:\\FOLDER.FD", &file, &path), 0);
  std::vector<std::string> left = Temporaries();
  // Directory order is unspecified and the new temporary's name is not known beforehand, so both
  // lists are sorted.
  std::sort(left.begin(), left.end());
  const std::string mine = path.substr(3);
  std::vector<std::string> expected = {".vx-Link01.tmp", ".vx-Live01.tmp", ".vx-other.tmp", mine};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  // This run's own temporary is live to the others while it lives.
  const int probe = open((root_ / mine).c_str(), O_RDONLY);
  ASSERT_GE(probe, 0);
  // With LOCK_NB a held lock makes flock fail at once instead of waiting.
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0);
  ASSERT_EQ(file->Close(), 0);
  // Between Close and Replace another run could sweep the file away if the lock ended with the
  // File object.
  EXPECT_NE(flock(probe, LOCK_EX | LOCK_NB), 0) << "closing the file must not end the lock";
  ASSERT_EQ(files_.Replace(path, "T:\\FOLDER.FD"), 0);
  // The probe follows the inode and not the name, so it still refers to the same file after
  // Replace; getting the lock shows that Replace gave it up.
  EXPECT_EQ(flock(probe, LOCK_EX | LOCK_NB), 0);
  close(probe);
  close(live);
}

TEST_F(RealFileSystemTest, ReplaceKeepsTheTargetsPermissions) {
  // The spelling on disk differs from the one passed to Replace, which must reuse this name and
  // not add a second file.
  MakeFile("Folder.FD", 0604);
  std::unique_ptr<File> temp;
  std::string temp_path;
  ASSERT_EQ(files_.CreateTemporary("T:\\", &temp, &temp_path), 0);
  EXPECT_EQ(temp->Close(), 0);
  // Private while it is written: what it will replace is not known yet.
  EXPECT_EQ(ModeOf(temp_path.substr(3)), 0600u);
  ASSERT_EQ(files_.Replace(temp_path, "T:\\FOLDER.FD"), 0);
  EXPECT_EQ(ModeOf("Folder.FD"), 0604u);
  EXPECT_FALSE(fs::exists(root_ / "FOLDER.FD"));
  // New files follow the umask as any other program's do.
  ASSERT_EQ(files_.CreateTemporary("T:\\", &temp, &temp_path), 0);
  EXPECT_EQ(temp->Close(), 0);
  ASSERT_EQ(files_.Replace(temp_path, "T:\\NEW.FD"), 0);
  // The temporary was 0600, so Replace has to widen it: 0666 without 027 is 0640.
  EXPECT_EQ(ModeOf("NEW.FD"), 0640u);

  std::unique_ptr<File> file;
  ASSERT_EQ(files_.Open("T:\\New.Msg", OpenMode::kCreateNew, &file), 0);
  EXPECT_EQ(ModeOf("New.Msg"), 0640u);
}

TEST_F(RealFileSystemTest, PermissionsDeniedAreAccessDenied) {
  fs::create_directory(root_ / "locked");
  // At 0555 the folder can still be listed and searched, so it is the creation that fails and not
  // the lookup.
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
    // The File lives inside the lambda and is closed before the code is returned.
    int code = AsOrdinaryUser([&] {
      std::unique_ptr<File> file;
      return files_.Open(c.path, c.mode, &file);
    });
    EXPECT_EQ(code, dos_error::kAccessDenied) << c.path;
  }
  std::unique_ptr<File> temp;
  std::string path;
  // After a fork, `temp` and `path` are filled in the child's memory at most, so the code is all
  // that can be compared.
  EXPECT_EQ(AsOrdinaryUser([&] { return files_.CreateTemporary("T:\\LOCKED", &temp, &path); }),
            dos_error::kAccessDenied);
}

TEST_F(RealFileSystemTest, FullPathOfARelativePathStartsAtTheCurrentDirectory) {
  fs::path cwd = fs::current_path();
  fs::current_path(root_);
  // There is no folder sub, so the dot-dot has to be resolved from the text of the path. The
  // result is a host path with the name's case kept.
  std::string full = files_.FullPath("sub\\..\\Setup.VX");
  fs::current_path(cwd);
  // The current directory is reported with symbolic links resolved, while the temporary folder's
  // path may contain some.
  EXPECT_EQ(full, fs::canonical(root_).string() + "/Setup.VX");
}

TEST_F(RealFileSystemTest, NamesMadeByOthersAreFoundInAnyCaseAfterOwnCreations) {
  RealFileSystem files;
  std::unique_ptr<File> file;
  // Fills the listing of the folder while looking up a name that is not there.
  ASSERT_EQ(files.Open("T:\\1.MSG", OpenMode::kCreateNew, &file), 0);
  EXPECT_EQ(file->Close(), 0);
  ASSERT_EQ(files.Open("T:\\2.MSG", OpenMode::kCreateNew, &file), 0);
  EXPECT_EQ(file->Close(), 0);
  // Another program writes a name in lower case.
  std::ofstream(root_ / "3.msg") << "theirs";
  // On a host that tells case apart, 3.MSG could be created beside 3.msg. The earlier listing does
  // not hold the name, so it has to be noticed that the folder changed.
  EXPECT_EQ(files.Open("T:\\3.MSG", OpenMode::kCreateNew, &file), dos_error::kFileExists);
  ASSERT_EQ(files.Open("T:\\3.MSG", OpenMode::kRead, &file), 0);
  char text[6] = {};
  std::size_t got = 0;
  EXPECT_EQ(file->Read(text, sizeof text, &got), 0);
  EXPECT_EQ(std::string(text, got), "theirs");
  EXPECT_EQ(file->Close(), 0);
  // Its own new names are known without a fresh listing, in their case.
  EXPECT_EQ(files.Open("t:\\1.msg", OpenMode::kCreateNew, &file), dos_error::kFileExists);
  // The name must be forgotten along with the file: the next creation spells it 2.msg, and a
  // remembered 2.MSG would block it or impose its case.
  EXPECT_EQ(files.Remove("T:\\2.MSG"), 0);
  EXPECT_EQ(files.Open("T:\\2.msg", OpenMode::kCreateNew, &file), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_TRUE(fs::exists(root_ / "2.msg"));
}

TEST_F(RealFileSystemTest, AFolderThatCanBeSearchedButNotListedStillLeadsOn) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the lookups as another user";
  fs::create_directories(root_ / "home/c/vx");
  fs::create_directories(root_ / "home/MAIL");
  fs::create_directories(root_ / "home/Mixed");
  MakeFile("home/c/vx/SETUP.VX", 0644);
  MakeFile("home/MAIL/1.MSG", 0644);
  MakeFile("home/Mixed/x", 0644);
  // The umask made these folders 0750, closed to user 65534.
  for (const char* dir : {"home/c", "home/c/vx", "home/MAIL", "home/Mixed"})
    chmod((root_ / dir).c_str(), 0755);
  // Others may pass through but not list, so names directly in home can be found only by trying
  // spellings. MIXED is tried as given and in lower case, and neither is Mixed. Below Mixed
  // listing works again, so X finds x.
  chmod((root_ / "home").c_str(), 0711);
  struct Case {
    const char* path;
    int want;
  } cases[] = {
      {"T:\\home\\c\\vx\\SETUP.VX", 0},   // as written
      {"T:\\HOME\\C\\VX\\SETUP.VX", 0},   // upper-cased: found in lower case
      {"T:\\home\\mail\\1.msg", 0},         // in upper case
      {"T:\\home\\Mixed\\X", 0},
      {"T:\\HOME\\MIXED\\X", dos_error::kPathNotFound},  // nothing to find it in
  };
  for (const Case& c : cases) {
    int code = AsOrdinaryUser([&] {
      // A new object in each child, so nothing learned in an earlier case helps the lookup.
      RealFileSystem files;
      std::unique_ptr<File> file;
      return files.Open(c.path, OpenMode::kRead, &file);
    });
    EXPECT_EQ(code, c.want) << c.path;
  }
}

TEST_F(RealFileSystemTest, OnlyRegularFilesAreOpened) {
  // Opening a FIFO to read normally waits for a writer, which is why the cases run under an alarm.
  ASSERT_EQ(mkfifo((root_ / "SETUP.VX").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", root_ / "FD.SYS");
  int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string socket_path = (root_ / "CONFIG.RA").string();
  // Strictly less leaves room for the ending NUL. copy does not write one; it comes from the
  // zeroed `address`.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  MakeFile("AREAFILE.VX", 0644);
  // kCreateNew on the FIFO gives kFileExists because the name is taken, whatever it is the name
  // of.
  struct Case {
    const char* path;
    OpenMode mode;
    int want;
  } cases[] = {
      {"T:\\SETUP.VX", OpenMode::kRead, dos_error::kAccessDenied},       // a FIFO
      {"T:\\SETUP.VX", OpenMode::kReadWrite, dos_error::kAccessDenied},
      {"T:\\SETUP.VX", OpenMode::kCreate, dos_error::kAccessDenied},
      {"T:\\SETUP.VX", OpenMode::kCreateNew, dos_error::kFileExists},
      {"T:\\FD.SYS", OpenMode::kRead, dos_error::kAccessDenied},         // a device
      {"T:\\FD.SYS", OpenMode::kReadWrite, dos_error::kAccessDenied},
      {"T:\\CONFIG.RA", OpenMode::kRead, dos_error::kAccessDenied},      // a socket
      {"T:\\AREAFILE.VX", OpenMode::kRead, 0},
  };
  for (const Case& c : cases) {
    // In a child with an alarm, so that an open that waits fails the case
    // instead of stopping the tests.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // SIGALRM ends the child by default, so an open that hangs shows up as a signal and not as
      // an exit status.
      alarm(10);
      std::unique_ptr<File> file;
      int code = files_.Open(c.path, c.mode, &file);
      if (code == 0) {
        // What was opened reads without waiting, and blocking reads work.
        char text[3];
        std::size_t got = 0;
        // 99 tells a file that opened but did not read back as "old" from a refused open.
        if (file->Read(text, sizeof text, &got) != 0 || std::string(text, got) != "old") code = 99;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << c.path << " did not return (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    EXPECT_EQ(WEXITSTATUS(status), c.want) << c.path << " mode " << static_cast<int>(c.mode);
  }
  close(sock);
  // kCreate must not have put a regular file in the FIFO's place.
  EXPECT_TRUE(fs::is_fifo(root_ / "SETUP.VX"));
}

TEST_F(RealFileSystemTest, DoscaseLowerGivesNewNamesInLowerCase) {
  MakeFile("FOLDER.FD", 0644);
  // C3 84 is the UTF-8 form of the letter that code page 437 has at 8E, so the DOS path below
  // leads into this folder. The folder keeps its upper case, while the new file in it gets the
  // lower-case letter, C3 A4.
  fs::create_directory(root_ / "NETM\xC3\x84IL");
  setenv("DOSCASE", "lower", 1);
  RealFileSystem files;
  std::unique_ptr<File> file;
  for (const char* path : {"T:\\1.MSG", "T:\\FDRESCAN.NOW", "T:\\NETM\x8EIL\\\x8E.MSG"}) {
    ASSERT_EQ(files.Open(path, OpenMode::kCreateNew, &file), 0) << path;
    EXPECT_EQ(file->Close(), 0);
  }
  // The first target exists and keeps its upper-case name; the second is new and comes out in
  // lower case.
  for (const char* target : {"T:\\FOLDER.FD", "T:\\IMFOLDER.CFG"}) {
    std::string temp_path;
    ASSERT_EQ(files.CreateTemporary("T:\\", &file, &temp_path), 0);
    EXPECT_EQ(file->Close(), 0);
    const std::string temp_name = temp_path.substr(3);
    EXPECT_TRUE(fs::exists(root_ / temp_name)) << temp_path;
    EXPECT_EQ(FoldName(temp_name), temp_name);
    ASSERT_EQ(files.Replace(temp_path, target), 0);
  }
  // The same `files` object is used once more below and has to notice that the setting is gone.
  unsetenv("DOSCASE");
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(root_))
    names.push_back(fs::relative(entry.path(), root_).string());
  // Byte order puts upper case before lower case, so FOLDER.FD precedes fdrescan.now.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"1.msg", "FOLDER.FD", "NETM\xC3\x84IL",
                                             "NETM\xC3\x84IL/\xC3\xA4.msg", "fdrescan.now",
                                             "imfolder.cfg"}));
  // Without the setting, new names are as written again.
  ASSERT_EQ(files.Open("T:\\2.MSG", OpenMode::kCreateNew, &file), 0);
  EXPECT_TRUE(fs::exists(root_ / "2.MSG"));
}

TEST_F(RealFileSystemTest, ALockedFileWaitsForItsHolder) {
  MakeFile("STATE", 0644);
  RealFileSystem files;
  std::unique_ptr<File> first, second;
  ASSERT_EQ(files.Open("T:\\STATE", OpenMode::kReadWrite, &first), 0);
  // A second open in the same process: the lock has to work between two File objects, not just
  // between programs.
  ASSERT_EQ(files.Open("T:\\STATE", OpenMode::kReadWrite, &second), 0);
  ASSERT_EQ(first->Lock(), 0);
  std::atomic<bool> locked{false};
  std::thread other([&] {
    EXPECT_EQ(second->Lock(), 0);
    locked = true;
    EXPECT_EQ(second->Unlock(), 0);
  });
  // Gives the thread time to reach Lock. If it starts later than that, the check still passes, so
  // a slow machine causes no false failure.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(locked) << "two holders at once";
  EXPECT_EQ(first->Unlock(), 0);
  // The flag is certain to be set only once the thread has ended, so the join comes before the
  // last check.
  other.join();
  EXPECT_TRUE(locked);
}

}  // namespace
}  // namespace vx
