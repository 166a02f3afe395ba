// The same behaviour from the host's files and from the in-memory ones that
// the programs' tests run on.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/real_file_system.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Drive T: and a way to look at it from outside; paths are relative to T:'s root.
class World {
 public:
  // Worlds are held as unique_ptr<World>, so without a virtual destructor the host's clean-up
  // would not run.
  virtual ~World() = default;
  virtual FileSystem& files() = 0;
  // Tests name files in directories they have not made, so the missing directories have to come
  // along with the file.
  virtual void MakeFile(const std::string& path, const std::string& text) = 0;
  virtual void MakeDirectory(const std::string& path) = 0;
  /// The file's text; "<none>" when there is no such file.
  virtual std::string Text(const std::string& path) = 0;
  /// Every entry of the directory, sorted.
  virtual std::vector<std::string> Entries(const std::string& dir) = 0;
  /// Lets the clock move on, so that directory times can differ.
  virtual void Settle() {}
  /// New names in lower case from now on (DOSCASE=lower).
  virtual void LowerNewNames() = 0;
  /// Makes every file there is now `seconds` older.
  virtual void AgeEverything(std::int64_t seconds) = 0;
};

// T: is a fresh directory on the host, reached through DOSDRIVE_T. The environment belongs to the
// whole process, so two of these cannot live side by side.
class HostWorld : public World {
 public:
  HostWorld() {
    std::string pattern = (fs::temp_directory_path() / "vx-fs-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in place, hence the writable string.
    root_ = mkdtemp(pattern.data());
    setenv("DOSDRIVE_T", root_.c_str(), 1);
  }
  // DOSCASE goes too, though only LowerNewNames sets it; left behind, it would reach the tests
  // that run later in this process.
  ~HostWorld() override {
    unsetenv("DOSDRIVE_T");
    unsetenv("DOSCASE");
    fs::remove_all(root_);
  }
  FileSystem& files() override { return files_; }
  void MakeFile(const std::string& path, const std::string& text) override {
    fs::create_directories((root_ / path).parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is written
    // out before a test opens the file.
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  void MakeDirectory(const std::string& path) override { fs::create_directories(root_ / path); }
  std::string Text(const std::string& path) override {
    if (!fs::is_regular_file(root_ / path)) return "<none>";
    std::ifstream in(root_ / path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> Entries(const std::string& dir) override {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / dir))
      names.push_back(entry.path().filename().string());
    // directory_iterator promises no order. Bytes decide here, so expected lists have '.' before
    // digits, digits before capitals and capitals before small letters.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Two changes within one tick of the file system's clock get the same time; the pause keeps them
  // apart where a tick is shorter than 20 ms.
  void Settle() override { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
  void LowerNewNames() override { setenv("DOSCASE", "lower", 1); }
  void AgeEverything(std::int64_t seconds) override {
    // Moves the times of the entries back, directories below the root included. The system clock
    // stays, so whatever is made afterwards is young.
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      struct stat st;
      if (stat(entry.path().c_str(), &st) != 0) continue;
      // Fractions are dropped: with 7200 seconds, a time of 10000.9 becomes 2800.
      const timespec times[2] = {{st.st_atime - seconds, 0}, {st.st_mtime - seconds, 0}};
      utimensat(AT_FDCWD, entry.path().c_str(), times, 0);
    }
  }

 private:
  fs::path root_;
  RealFileSystem files_;
};

// The same drive as a tree under /t in memory. Settle keeps its empty default here, so directory
// stamps have to differ without any waiting.
class MemoryWorld : public World {
 public:
  MemoryWorld() {
    files_.AddDirectory("/t");
    files_.MapDrive('T', "/t");
  }
  FileSystem& files() override { return files_; }
  void MakeFile(const std::string& path, const std::string& text) override {
    files_.AddFile("/t/" + path, text);
  }
  void MakeDirectory(const std::string& path) override { files_.AddDirectory("/t/" + path); }
  std::string Text(const std::string& path) override {
    return files_.HasFile("/t/" + path) ? files_.FileText("/t/" + path) : "<none>";
  }
  std::vector<std::string> Entries(const std::string& dir) override {
    return files_.EntriesIn("/t/" + dir);
  }
  void LowerNewNames() override { files_.SetNewNameCase(NewNameCase::kLower); }
  void AgeEverything(std::int64_t seconds) override {
    // Ages from the other side: the clock jumps ahead while the files keep their times. It counts
    // nanoseconds, so 7200 seconds become 7,200,000,000,000.
    files_.AdvanceFileClock(seconds * 1000000000);
  }

 private:
  testing::MemoryFileSystem files_;
};

using WorldFactory = std::function<std::unique_ptr<World>()>;

// Runs each test body against the world its factory makes. SetUp builds a new world every time, so
// a test finds only the files it made itself.
class FileSystemTest : public ::testing::TestWithParam<WorldFactory> {
 protected:
  void SetUp() override { world_ = GetParam()(); }
  FileSystem& files() { return world_->files(); }

  int Open(const std::string& path, OpenMode mode) { return files().Open(path, mode, &file_); }

  int WriteText(File& file, const std::string& text) {
    std::size_t put = 0;
    int code = file.Write(text.data(), text.size(), &put);
    // A successful write must have taken the whole text; after a failure `put` is compared with
    // itself, so no count is demanded.
    EXPECT_EQ(put, code == 0 ? text.size() : put);
    return code;
  }

  std::string ReadText(File& file, std::size_t size) {
    std::string text(size, '\0');
    // A start value no caller here asks for: a Read that left the count unset would show as a text
    // of 99 bytes.
    std::size_t got = 99;
    EXPECT_EQ(file.Read(text.data(), size, &got), 0);
    text.resize(got);
    return text;
  }

  std::unique_ptr<World> world_;
  // Declared after world_ and so destroyed before it: a file still open at the end of a test goes
  // before the file system it came from.
  std::unique_ptr<File> file_;
};

// Sets the error codes apart: a missing last component is kFileNotFound, while a missing
// directory, a file used as a directory or an unmapped drive is kPathNotFound. A directory is
// kAccessDenied in all four modes, even kCreateNew, where its name is taken.
TEST_P(FileSystemTest, OpenErrors) {
  world_->MakeFile("VX/SETUP.VX", "setup");
  world_->MakeDirectory("VX/sub");
  struct Case {
    std::string path;
    OpenMode mode;
    int want;
  } cases[] = {
      {"T:\\vx\\setup.vx", OpenMode::kRead, 0},
      {"T:\\VX\\NOPE.VX", OpenMode::kRead, dos_error::kFileNotFound},
      {"T:\\VX\\NOPE.VX", OpenMode::kReadWrite, dos_error::kFileNotFound},
      {"T:\\NODIR\\X", OpenMode::kRead, dos_error::kPathNotFound},
      {"T:\\NODIR\\X", OpenMode::kCreate, dos_error::kPathNotFound},
      {"T:\\VX\\SETUP.VX\\X", OpenMode::kRead, dos_error::kPathNotFound},
      {"Q:\\X", OpenMode::kRead, dos_error::kPathNotFound},
      {"T:\\VX\\SUB", OpenMode::kRead, dos_error::kAccessDenied},
      {"T:\\VX\\SUB", OpenMode::kReadWrite, dos_error::kAccessDenied},
      {"T:\\VX\\SUB", OpenMode::kCreate, dos_error::kAccessDenied},
      {"T:\\VX\\SUB", OpenMode::kCreateNew, dos_error::kAccessDenied},
      {"T:\\vx\\Setup.Vx", OpenMode::kCreateNew, dos_error::kFileExists},
  };
  for (const Case& c : cases) {
    // Emptied first, so that the null check below speaks of this case and not of a file left from
    // the one before.
    file_.reset();
    EXPECT_EQ(Open(c.path, c.mode), c.want) << c.path << " mode " << static_cast<int>(c.mode);
    EXPECT_EQ(file_ != nullptr, c.want == 0) << c.path;
  }
  // The refused kCreateNew must not have truncated the file on its way to kFileExists.
  EXPECT_EQ(world_->Text("VX/SETUP.VX"), "setup");
}

TEST_P(FileSystemTest, CreateTakesTheFileThatExistsInAnotherCase) {
  world_->MakeFile("Data/Folder.FD", "old contents");
  ASSERT_EQ(Open("T:\\DATA\\FOLDER.FD", OpenMode::kCreate), 0);
  EXPECT_EQ(WriteText(*file_, "new"), 0);
  EXPECT_EQ(file_->Close(), 0);
  // Three bytes where twelve were: kCreate truncates, so no tail of the old text is left.
  EXPECT_EQ(world_->Text("Data/Folder.FD"), "new");
  // Nothing matches this name, so it is stored as written, while the directory is still found as
  // "Data". Small drive letters and '/' work as well.
  ASSERT_EQ(Open("t:/data/New.Msg", OpenMode::kCreateNew), 0);
  EXPECT_EQ(file_->Close(), 0);
  EXPECT_EQ(world_->Entries("Data"), (std::vector<std::string>{"Folder.FD", "New.Msg"}));
}

// One handle goes through "12345": two bytes written at 2 give "12ab5" and leave the position at
// 4. Writing at 7, past the end at 5, then grows the file to 8 bytes.
TEST_P(FileSystemTest, ReadsWritesAndSeeks) {
  world_->MakeFile("f.bin", "12345");
  ASSERT_EQ(Open("T:\\F.BIN", OpenMode::kReadWrite), 0);
  EXPECT_EQ(file_->Seek(2), 0);
  EXPECT_EQ(WriteText(*file_, "ab"), 0);
  std::uint64_t at = 0, size = 0;
  EXPECT_EQ(file_->Tell(&at), 0);
  EXPECT_EQ(at, 4u);
  EXPECT_EQ(file_->Seek(0), 0);
  EXPECT_EQ(ReadText(*file_, 10), "12ab5");  // short, and no error
  // At the end of the file a read succeeds with nothing; callers learn of the end from the count,
  // not from a code.
  EXPECT_EQ(ReadText(*file_, 10), "");
  EXPECT_EQ(file_->Seek(7), 0);
  EXPECT_EQ(WriteText(*file_, "z"), 0);
  EXPECT_EQ(file_->Size(&size), 0);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(file_->Sync(), 0);
  EXPECT_EQ(file_->Close(), 0);
  // The gap at 5 and 6 reads as zeros. The length is given because a plain literal would end at
  // the first of them.
  EXPECT_EQ(world_->Text("f.bin"), std::string("12ab5\0\0z", 8));

  std::size_t n = 0;
  char byte = 0;
  // The object outlives its Close, and calls on it must answer with a code; a second Close is an
  // error too.
  EXPECT_EQ(file_->Read(&byte, 1, &n), dos_error::kFileNotOpen);
  EXPECT_EQ(file_->Close(), dos_error::kFileNotOpen);
  ASSERT_EQ(Open("T:\\F.BIN", OpenMode::kRead), 0);
  // Opening for reading succeeds, so it is the write that has to be refused, with nothing counted
  // as written.
  EXPECT_EQ(file_->Write("x", 1, &n), dos_error::kAccessDenied);
  EXPECT_EQ(n, 0u);
}

// The reader is opened before the write and reads after it, without a Close or Sync in between.
// "bbaa" shows that neither handle works on a copy of its own or keeps written bytes back.
TEST_P(FileSystemTest, OpenFilesSeeEachOthersWrites) {
  world_->MakeFile("shared", "aaaa");
  std::unique_ptr<File> reader, writer;
  ASSERT_EQ(files().Open("T:\\SHARED", OpenMode::kRead, &reader), 0);
  ASSERT_EQ(files().Open("T:\\shared", OpenMode::kReadWrite, &writer), 0);
  EXPECT_EQ(WriteText(*writer, "bb"), 0);
  EXPECT_EQ(ReadText(*reader, 4), "bbaa");
}

TEST_P(FileSystemTest, RemoveFindsTheNameInAnyCase) {
  world_->MakeFile("M/Note.Txt", "x");
  world_->MakeDirectory("M/sub");
  EXPECT_EQ(files().Remove("T:\\M\\NONE"), dos_error::kFileNotFound);
  EXPECT_EQ(files().Remove("T:\\NODIR\\NONE"), dos_error::kPathNotFound);
  // Remove is for files only; the directory is still there in the last check.
  EXPECT_EQ(files().Remove("T:\\M\\SUB"), dos_error::kAccessDenied);
  EXPECT_EQ(files().Remove("T:\\m\\NOTE.TXT"), 0);
  EXPECT_EQ(world_->Entries("M"), std::vector<std::string>{"sub"});
}

// The way a file gets a new version: write a temporary beside it, close it, then Replace. The
// target keeps its stored spelling although the call names it in capitals.
TEST_P(FileSystemTest, ReplacePutsATemporaryFileInPlace) {
  world_->MakeFile("Data/Folder.FD", "old");
  std::unique_ptr<File> temp;
  std::string temp_path;
  ASSERT_EQ(files().CreateTemporary("T:\\DATA", &temp, &temp_path), 0);
  std::string name = temp_path.substr(temp_path.find_last_of("\\/") + 1);
  EXPECT_EQ(name[0], '.') << temp_path;
  // rfind with position 0 is a test for a prefix: the path comes back as a DOS text under the
  // directory as it was asked for, ready to be handed to Replace.
  EXPECT_EQ(temp_path.rfind("T:\\DATA\\", 0), 0u) << temp_path;
  EXPECT_EQ(WriteText(*temp, "fresh"), 0);
  EXPECT_EQ(temp->Close(), 0);
  std::vector<std::string> listed;
  // Every name ends in the empty suffix, so only the rule about hidden files can keep the
  // temporary out.
  EXPECT_EQ(files().ListFiles("T:\\DATA", "", &listed), 0);
  EXPECT_EQ(listed, std::vector<std::string>{"Folder.FD"});  // the temporary file is hidden

  EXPECT_EQ(files().Replace(temp_path, "T:\\data\\FOLDER.FD"), 0);
  EXPECT_EQ(world_->Text("Data/Folder.FD"), "fresh");
  EXPECT_EQ(world_->Entries("Data"), std::vector<std::string>{"Folder.FD"});
  // The first Replace moved the file away, so its old path names nothing now.
  EXPECT_EQ(files().Replace(temp_path, "T:\\data\\FOLDER.FD"), dos_error::kFileNotFound);
  EXPECT_EQ(files().CreateTemporary("T:\\NODIR", &temp, &temp_path), dos_error::kPathNotFound);
}

TEST_P(FileSystemTest, AnUnnamedFileIsSeenOnlyOnceNamedAndOnlyUnderAFreeName) {
  world_->MakeFile("Mail/1.msg", "theirs");
  std::unique_ptr<File> unnamed;
  // Success is required here, so on the host the temporary directory must lie on a file system
  // that has unnamed files; kNotSupported fails the test.
  ASSERT_EQ(files().CreateUnnamed("T:\\MAIL\\", &unnamed), 0);
  EXPECT_EQ(WriteText(*unnamed, "mine"), 0);
  EXPECT_EQ(world_->Entries("Mail"), std::vector<std::string>{"1.msg"});
  // Taken is judged without regard to case. The refusal leaves the file open and unnamed, so the
  // same object can try the next name.
  EXPECT_EQ(unnamed->LinkAs("T:\\MAIL\\1.MSG"), dos_error::kFileExists);
  EXPECT_EQ(world_->Text("Mail/1.msg"), "theirs");
  EXPECT_EQ(unnamed->LinkAs("T:\\MAIL\\2.MSG"), 0);
  EXPECT_EQ(unnamed->Close(), 0);
  EXPECT_EQ(world_->Text("Mail/2.MSG"), "mine");
  // The new name must be found at once and in another case, also by a file system that remembers
  // directory contents.
  EXPECT_EQ(Open("T:\\MAIL\\2.msg", OpenMode::kCreateNew), dos_error::kFileExists);

  // One that is closed unnamed leaves nothing.
  ASSERT_EQ(files().CreateUnnamed("T:\\MAIL", &unnamed), 0);
  EXPECT_EQ(WriteText(*unnamed, "lost"), 0);
  EXPECT_EQ(unnamed->Close(), 0);
  EXPECT_EQ(world_->Entries("Mail"), (std::vector<std::string>{"1.msg", "2.MSG"}));
  EXPECT_EQ(files().CreateUnnamed("T:\\NOMAIL", &unnamed), dos_error::kPathNotFound);
}

TEST_P(FileSystemTest, RenameNewTakesOnlyAFreeName) {
  world_->MakeFile("Mail/1.msg", "theirs");
  std::unique_ptr<File> temp;
  std::string temp_path;
  ASSERT_EQ(files().CreateTemporary("T:\\MAIL\\", &temp, &temp_path), 0);
  EXPECT_EQ(WriteText(*temp, "mine"), 0);
  EXPECT_EQ(temp->Close(), 0);
  // Taken, also in another case: nothing changes.
  EXPECT_EQ(files().RenameNew(temp_path, "T:\\MAIL\\1.MSG"), dos_error::kFileExists);
  EXPECT_EQ(world_->Text("Mail/1.msg"), "theirs");
  // The temporary must still be there beside 1.msg. Only the number is checked, as its name is not
  // fixed.
  EXPECT_EQ(world_->Entries("Mail").size(), 2u);
  EXPECT_EQ(files().RenameNew(temp_path, "T:\\MAIL\\2.MSG"), 0);
  EXPECT_EQ(world_->Text("Mail/2.MSG"), "mine");
  EXPECT_EQ(world_->Entries("Mail"), (std::vector<std::string>{"1.msg", "2.MSG"}));
  // The new name is known at once, the old one gone.
  EXPECT_EQ(Open("T:\\MAIL\\2.msg", OpenMode::kCreateNew), dos_error::kFileExists);
  // The source is gone and the target is free, so the code must speak of the source, and no 3.MSG
  // may appear.
  EXPECT_EQ(files().RenameNew(temp_path, "T:\\MAIL\\3.MSG"), dos_error::kFileNotFound);
  EXPECT_EQ(world_->Entries("Mail"), (std::vector<std::string>{"1.msg", "2.MSG"}));
}

// Both files in Mail and the first temporary become 7200 seconds old, the second temporary is made
// after that. With a limit of 3600 only the first may go: .state is as old and hidden too, so
// neither age nor a leading dot is enough.
TEST_P(FileSystemTest, RemoveStaleTemporariesLeavesYoungOnesAndOtherFiles) {
  world_->MakeFile("Mail/1.MSG", "");
  world_->MakeFile("Mail/.state", "");
  std::unique_ptr<File> temp;
  std::string old_path, young_path;
  ASSERT_EQ(files().CreateTemporary("T:\\MAIL", &temp, &old_path), 0);
  EXPECT_EQ(temp->Close(), 0);
  world_->AgeEverything(7200);
  ASSERT_EQ(files().CreateTemporary("T:\\MAIL", &temp, &young_path), 0);
  EXPECT_EQ(temp->Close(), 0);
  int removed = -1;
  EXPECT_EQ(files().RemoveStaleTemporaries("T:\\MAIL", 3600, &removed), 0);
  EXPECT_EQ(removed, 1);
  const std::string young = young_path.substr(young_path.find_last_of('\\') + 1);
  // The order holds as long as a temporary's name sorts after ".state" and before the digits.
  EXPECT_EQ(world_->Entries("Mail"), (std::vector<std::string>{".state", young, "1.MSG"}));
  EXPECT_EQ(files().RemoveStaleTemporaries("T:\\NOMAIL", 3600, &removed), dos_error::kPathNotFound);
  // The count was 1 from the call before, so a failing call has to set it to 0 itself.
  EXPECT_EQ(removed, 0);
}

TEST_P(FileSystemTest, ListFilesGivesOrdinaryVisibleFilesBySuffix) {
  world_->MakeFile("Mail/2.msg", "");
  world_->MakeFile("Mail/1.MSG", "");
  world_->MakeFile("Mail/.9.MSG", "");
  world_->MakeFile("Mail/notes.txt", "");
  world_->MakeDirectory("Mail/3.MSG");
  // The list starts filled to show that results replace what was in it, on success as well as on
  // failure.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(files().ListFiles("T:\\MAIL\\", ".MSG", &names), 0);
  // Each of the other three entries breaks one rule: .9.MSG is hidden, notes.txt has another
  // suffix, 3.MSG is a directory. The names come sorted, though 2.msg was made first.
  EXPECT_EQ(names, (std::vector<std::string>{"1.MSG", "2.msg"}));
  EXPECT_EQ(files().ListFiles("T:\\NOMAIL", ".MSG", &names), dos_error::kPathNotFound);
  EXPECT_TRUE(names.empty());
}

TEST_P(FileSystemTest, DirectoryStampChangesWithTheEntries) {
  world_->MakeDirectory("Mail");
  // Without the pause the directory's making and the new entry below could carry the same time,
  // and the stamps would be equal.
  world_->Settle();
  std::uint64_t before = files().DirectoryStamp("T:\\MAIL");
  EXPECT_NE(before, 0u);
  // Asking must not change the stamp, or a caller could not use it to tell that nothing happened.
  EXPECT_EQ(files().DirectoryStamp("T:\\MAIL"), before);
  ASSERT_EQ(Open("T:\\MAIL\\1.MSG", OpenMode::kCreateNew), 0);
  EXPECT_EQ(file_->Close(), 0);
  std::uint64_t added = files().DirectoryStamp("T:\\mail");
  EXPECT_NE(added, before);
  world_->Settle();
  EXPECT_EQ(files().Remove("T:\\MAIL\\1.MSG"), 0);
  // Removal counts as a change of its own. The directory is as empty as at the start, but only a
  // difference from the stamp just before is required.
  EXPECT_NE(files().DirectoryStamp("T:\\mail"), added);
  EXPECT_EQ(files().DirectoryStamp("T:\\NOMAIL"), 0u);
}

TEST_P(FileSystemTest, DirectoriesAndFullPaths) {
  world_->MakeFile("Vx/SETUP.VX", "");
  EXPECT_TRUE(files().IsDirectory("T:\\VX"));
  EXPECT_TRUE(files().IsDirectory("T:\\"));
  EXPECT_FALSE(files().IsDirectory("T:\\VX\\SETUP.VX"));
  EXPECT_FALSE(files().IsDirectory("T:\\NONE"));
  EXPECT_FALSE(files().IsDirectory("Q:\\"));
  // Folding works on the text: "vx\.." cancels out and the letter becomes a capital, while Ra
  // keeps its case although no such directory exists.
  EXPECT_EQ(files().FullPath("t:\\vx\\..\\Ra\\CONFIG.RA"), "T:\\Ra\\CONFIG.RA");
}

// Paths come in code page 437 and the stored names are UTF-8. Case is folded beyond ASCII: 0x8E
// and 0x84 are the capital and small A with diaeresis, and both find the same directory.
TEST_P(FileSystemTest, CodePage437NamesMeetUtf8Names) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the 'e'
  // would become part of it.
  world_->MakeFile("NETM\xC3\x84IL/Gr\xC3\xBC\xC3\x9F" "e.TXT", "hello");  // as unzip writes them
  ASSERT_EQ(Open("T:\\NETM\x8EIL\\GR\x9A\xE1" "E.TXT", OpenMode::kRead), 0);
  EXPECT_EQ(ReadText(*file_, 10), "hello");
  ASSERT_EQ(Open("T:\\netm\x84il\\\x8E.MSG", OpenMode::kCreateNew), 0);
  EXPECT_EQ(file_->Close(), 0);
  // A path already in UTF-8 finds the directory too.
  EXPECT_TRUE(files().IsDirectory("T:\\NETM\xC3\x84IL"));
  std::vector<std::string> listed;
  EXPECT_EQ(files().ListFiles("T:\\NETM\x8EIL", ".MSG", &listed), 0);
  // Listed names come back in UTF-8, not in the code page the path was given in.
  EXPECT_EQ(listed, std::vector<std::string>{"\xC3\x84.MSG"});
  EXPECT_EQ(world_->Entries("NETM\xC3\x84IL"),
            (std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F" "e.TXT", "\xC3\x84.MSG"}));
}

TEST_P(FileSystemTest, LowerCaseNewNamesKeepExistingNames) {
  world_->MakeFile("FD/FOLDER.FD", "old");
  world_->MakeDirectory("NET");
  world_->LowerNewNames();
  ASSERT_EQ(Open("T:\\NET\\1.MSG", OpenMode::kCreateNew), 0);
  EXPECT_EQ(file_->Close(), 0);
  // Stored as 1.msg by now, and still taken for a caller that spells it in capitals.
  EXPECT_EQ(Open("T:\\NET\\1.MSG", OpenMode::kCreateNew), dos_error::kFileExists);
  // The first target exists and keeps its capitals; the second is new, so Replace must give it
  // small letters.
  for (const char* target : {"T:\\FD\\FOLDER.FD", "T:\\FD\\IMFOLDER.CFG"}) {
    std::unique_ptr<File> temp;
    std::string temp_path;
    ASSERT_EQ(files().CreateTemporary("T:\\FD", &temp, &temp_path), 0);
    EXPECT_EQ(WriteText(*temp, "new"), 0);
    EXPECT_EQ(temp->Close(), 0);
    ASSERT_EQ(files().Replace(temp_path, target), 0) << target;
  }
  ASSERT_EQ(Open("T:\\FD\\FDRESCAN.NOW", OpenMode::kCreate), 0);
  EXPECT_EQ(file_->Close(), 0);
  EXPECT_EQ(world_->Entries("NET"), std::vector<std::string>{"1.msg"});
  EXPECT_EQ(world_->Entries("FD"),
            (std::vector<std::string>{"FOLDER.FD", "fdrescan.now", "imfolder.cfg"}));
  EXPECT_EQ(world_->Text("FD/FOLDER.FD"), "new");
}

// The factories print as bytes; the suite names say which world runs.
std::string WorldName(const ::testing::TestParamInfo<WorldFactory>&) { return "Files"; }

// The lambda is turned into a WorldFactory and called in SetUp, so a world is made only when its
// test runs. WorldName gives one fixed name, so a second factory needs a suite of its own: names
// within a suite must differ.
INSTANTIATE_TEST_SUITE_P(Host, FileSystemTest,
                         ::testing::Values<WorldFactory>([] { return std::make_unique<HostWorld>(); }),
                         WorldName);
INSTANTIATE_TEST_SUITE_P(Memory, FileSystemTest,
                         ::testing::Values<WorldFactory>([] { return std::make_unique<MemoryWorld>(); }),
                         WorldName);

}  // namespace
}  // namespace vx
