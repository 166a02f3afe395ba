// What File::Version tells, from the host's files and from the in-memory ones.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/real_file_system.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// Opens the path anew each time, so it tells of the file that has the name now, even after a
// replacement. If opening fails, the test is marked failed and the version is all zeros.
FileVersion VersionOf(FileSystem& files, const std::string& path) {
  std::unique_ptr<File> file;
  EXPECT_EQ(files.Open(path, OpenMode::kRead, &file), 0) << path;
  FileVersion version{};
  if (file) {
    EXPECT_EQ(file->Version(&version), 0);
  }
  return version;
}

// A failed ASSERT leaves only this function; the calling test goes on. With kReadWrite the text
// goes over the start of the file and any longer rest stays.
void Write(FileSystem& files, const std::string& path, OpenMode mode, const std::string& text) {
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open(path, mode, &file), 0);
  std::size_t put = 0;
  ASSERT_EQ(file->Write(text.data(), text.size(), &put), 0);
  ASSERT_EQ(file->Close(), 0);
}

// A fresh directory as T: for each test, with one five-byte file that the tests then change.
class HostFileVersionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "vx-version-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("DOSDRIVE_T", root_.c_str(), 1);
    std::ofstream(root_ / "AREAFILE.VX") << "first";
  }
  void TearDown() override {
    unsetenv("DOSDRIVE_T");
    fs::remove_all(root_);
  }

  fs::path root_;
  RealFileSystem files_;
};

TEST_F(HostFileVersionTest, TheTimesOfTheFileAndTheClock) {
  const FileVersion version = VersionOf(files_, "T:\\AREAFILE.VX");
  struct stat st;
  ASSERT_EQ(stat((root_ / "AREAFILE.VX").c_str(), &st), 0);
  auto ns = [](const struct timespec& t) {
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  };
  // The status change time counts because setting a file's times can move its content time back,
  // but not this one.
  EXPECT_EQ(version.modified_ns, std::max(ns(st.st_mtim), ns(st.st_ctim)));
  // Holds only if both come from the same clock.
  EXPECT_LE(version.modified_ns, version.now_ns);
  EXPECT_EQ(VersionOf(files_, "T:\\areafile.vx").identity, version.identity);
}

// Changes one thing after another and compares each state with the one before. The rewrite grows
// the file from 5 to 6 bytes, so it shows even if the clock has not ticked.
TEST_F(HostFileVersionTest, IdentityChangesWithTheFile) {
  const FileVersion first = VersionOf(files_, "T:\\AREAFILE.VX");
  Write(files_, "T:\\AREAFILE.VX", OpenMode::kReadWrite, "longer");
  const FileVersion rewritten = VersionOf(files_, "T:\\AREAFILE.VX");
  // Leaves the access time alone and sets the content time to a fixed past second; the size stays
  // at 6.
  struct timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "AREAFILE.VX").c_str(), times, 0), 0);
  const FileVersion touched = VersionOf(files_, "T:\\AREAFILE.VX");
  // The newcomer has the same text, size and content time, so it must be told apart by its inode
  // or status change time.
  std::ofstream(root_ / "NEW.VX") << "longer";
  ASSERT_EQ(utimensat(AT_FDCWD, (root_ / "NEW.VX").c_str(), times, 0), 0);
  fs::rename(root_ / "NEW.VX", root_ / "AREAFILE.VX");
  const FileVersion replaced = VersionOf(files_, "T:\\AREAFILE.VX");
  EXPECT_NE(rewritten.identity, first.identity);
  EXPECT_NE(touched.identity, rewritten.identity);
  EXPECT_NE(replaced.identity, touched.identity);
}

// The clock of the in-memory files stands still until it is advanced, so exact times can be
// expected: 0 for the file, then 5 for what is written after the advance.
TEST(MemoryFileVersionTest, ChangesAndTheFileClock) {
  testing::MemoryFileSystem files;
  files.MapDrive('T', "/t");
  files.AddFile("/t/AREAFILE.VX", "first");
  const FileVersion first = VersionOf(files, "T:\\AREAFILE.VX");
  EXPECT_EQ(first.modified_ns, 0);
  EXPECT_EQ(first.now_ns, 0);
  files.AdvanceFileClock(5);
  const FileVersion later = VersionOf(files, "T:\\AREAFILE.VX");
  EXPECT_EQ(later.identity, first.identity);
  EXPECT_EQ(later.modified_ns, 0);
  EXPECT_EQ(later.now_ns, 5);
  // Swaps the contents without a trace in the version, the kind of change that a caller comparing
  // versions cannot notice.
  files.ChangeUnseen("/t/AREAFILE.VX", {'s', 'e', 'c', 'o', 'n', 'd'});
  EXPECT_EQ(VersionOf(files, "T:\\AREAFILE.VX").identity, first.identity);
  EXPECT_EQ(files.FileText("/t/AREAFILE.VX"), "second");

  Write(files, "T:\\AREAFILE.VX", OpenMode::kReadWrite, "S");
  const FileVersion written = VersionOf(files, "T:\\AREAFILE.VX");
  EXPECT_NE(written.identity, first.identity);
  EXPECT_EQ(written.modified_ns, 5);
  Write(files, "T:\\OTHER.VX", OpenMode::kCreate, "first");
  ASSERT_EQ(files.Replace("T:\\OTHER.VX", "T:\\AREAFILE.VX"), 0);
  EXPECT_NE(VersionOf(files, "T:\\AREAFILE.VX").identity, written.identity);
  // The text is the one the file began with; the identity must differ all the same, so it cannot
  // come from the contents alone.
  files.AddFile("/t/AREAFILE.VX", "first");
  EXPECT_NE(VersionOf(files, "T:\\AREAFILE.VX").identity, first.identity);
}

TEST(FileVersionTest, AFileThatDoesNotKnowSaysSo) {
  // Overrides just the pure virtual methods, so the call below reaches the default Version in
  // File.
  class Plain : public File {
   public:
    int Read(void*, std::size_t, std::size_t*) override { return 0; }
    int Write(const void*, std::size_t, std::size_t*) override { return 0; }
    int Seek(std::uint64_t) override { return 0; }
    int Tell(std::uint64_t*) override { return 0; }
    int Size(std::uint64_t*) override { return 0; }
    int Sync() override { return 0; }
    int Close() override { return 0; }
  } plain;
  FileVersion version{};
  EXPECT_EQ(plain.Version(&version), dos_error::kInvalidHandle);

  testing::MemoryFileSystem files;
  files.AddFile("/work/A", "a");
  std::unique_ptr<File> file;
  // The bare name finds /work/A, so /work is the current directory here.
  ASSERT_EQ(files.Open("A", OpenMode::kRead, &file), 0);
  ASSERT_EQ(file->Close(), 0);
  // Differs from the default's kInvalidHandle: this file could tell its version, but not once it
  // is closed.
  EXPECT_EQ(file->Version(&version), dos_error::kFileNotOpen);
}

}  // namespace
}  // namespace vx
