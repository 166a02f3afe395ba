/*
 * Checks the in-memory fakes that stand in for disk, machine and screen, so that code tested
 * against them can rely on DOS-like behaviour. The file system tests prepare state through host
 * paths such as /dos/c/VX and then act through DOS paths such as C:\VX, which the drive mapping
 * joins. The machine tests feed interrupt replies and memory bytes into the detection code and
 * compare its verdict. The last test runs a small program on the whole fake platform and compares
 * its exit code, its output text and the rows left on screen.
 */
#include "testing/fake_platform.h"

#include <gtest/gtest.h>

#include "common/dos_environment.h"

namespace vx::testing {
namespace {

class MemoryFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.MapDrive('c', "/dos/c");
    files.AddFile("/dos/c/VX/SETUP.VX", "setup");
  }

  // The handle dies on return, so a test sees the result code alone and no file stays open between
  // two checks.
  int Open(const std::string& path, OpenMode mode) {
    std::unique_ptr<File> file;
    return files.Open(path, mode, &file);
  }

  MemoryFileSystem files;
};

TEST_F(MemoryFileSystemTest, ReadOnlyFilesAndDirectoriesRefuseChanges) {
  files.SetReadOnly("/dos/c/VX/SETUP.VX", true);
  EXPECT_EQ(Open("C:\\VX\\SETUP.VX", OpenMode::kRead), 0);
  EXPECT_EQ(Open("C:\\VX\\SETUP.VX", OpenMode::kReadWrite), dos_error::kAccessDenied);
  EXPECT_EQ(Open("C:\\VX\\SETUP.VX", OpenMode::kCreate), dos_error::kAccessDenied);
  // The existing name is reported ahead of the read-only flag: kCreateNew gives kFileExists here,
  // where kCreate gives kAccessDenied.
  EXPECT_EQ(Open("C:\\VX\\SETUP.VX", OpenMode::kCreateNew), dos_error::kFileExists);
  EXPECT_EQ(files.Remove("C:\\VX\\SETUP.VX"), dos_error::kAccessDenied);
  // A refused kCreate must not have emptied the file on its way to the error.
  EXPECT_EQ(files.FileText("/dos/c/VX/SETUP.VX"), "setup");

  files.AddDirectory("/dos/c/CD");
  files.AddFile("/dos/c/CD/OLD.TXT", "x");
  files.SetReadOnly("/dos/c/CD", true);
  EXPECT_EQ(Open("C:\\CD\\NEW.TXT", OpenMode::kCreateNew), dos_error::kAccessDenied);
  EXPECT_EQ(files.Remove("C:\\CD\\OLD.TXT"), dos_error::kAccessDenied);
  std::unique_ptr<File> temp;
  std::string path;
  EXPECT_EQ(files.CreateTemporary("C:\\CD", &temp, &path), dos_error::kAccessDenied);
  // Lifting the flag lets the same creation succeed, which shows that the flag caused the refusals
  // above.
  files.SetReadOnly("/dos/c/CD", false);
  EXPECT_EQ(Open("C:\\CD\\NEW.TXT", OpenMode::kCreateNew), 0);
}

TEST_F(MemoryFileSystemTest, ReplaceKeepsTheTargetsAttributes) {
  files.SetReadOnly("/dos/c/VX/SETUP.VX", true);
  files.AddFile("/dos/c/VX/new", "fresh");
  // Both names differ in case from the stored ones, so the lookup has to ignore case. The target
  // keeps its stored spelling and its read-only flag and takes over just the content.
  EXPECT_EQ(files.Replace("C:\\VX\\NEW", "c:\\vx\\setup.vx"), 0);
  EXPECT_EQ(files.FilesIn("/dos/c/VX"), std::vector<std::string>{"SETUP.VX"});
  EXPECT_EQ(files.FileText("/dos/c/VX/SETUP.VX"), "fresh");
  EXPECT_EQ(Open("C:\\VX\\SETUP.VX", OpenMode::kReadWrite), dos_error::kAccessDenied);
}

TEST_F(MemoryFileSystemTest, HiddenFilesAreNotListed) {
  files.AddFile("/dos/c/MAIL/1.MSG", "");
  files.AddFile("/dos/c/MAIL/2.MSG", "");
  files.SetHidden("/dos/c/MAIL/2.MSG", true);
  std::vector<std::string> names;
  EXPECT_EQ(files.ListFiles("C:\\MAIL", ".msg", &names), 0);
  EXPECT_EQ(names, std::vector<std::string>{"1.MSG"});
}

TEST_F(MemoryFileSystemTest, StampCountsEntryChangesOnly) {
  const std::string dir = "C:\\VX";
  std::uint64_t stamp = files.DirectoryStamp(dir);
  // Each call moves the baseline forward, so a check covers the steps since the previous check and
  // not since the start of the test.
  auto changed = [&] {
    std::uint64_t now = files.DirectoryStamp(dir);
    bool differs = now != stamp;
    stamp = now;
    return differs;
  };
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open("C:\\VX\\SETUP.VX", OpenMode::kReadWrite, &file), 0);
  std::size_t put = 0;
  EXPECT_EQ(file->Write("x", 1, &put), 0);
  EXPECT_FALSE(changed()) << "writing into a file";
  ASSERT_EQ(files.Open("C:\\VX\\A.MSG", OpenMode::kCreateNew, &file), 0);
  EXPECT_TRUE(changed()) << "create";
  EXPECT_EQ(files.Replace("C:\\VX\\A.MSG", "C:\\VX\\B.MSG"), 0);
  EXPECT_TRUE(changed()) << "rename";
  EXPECT_EQ(files.Remove("C:\\VX\\B.MSG"), 0);
  EXPECT_TRUE(changed()) << "remove";
  files.AddFile("/dos/c/VX/C.MSG", "");
  EXPECT_TRUE(changed()) << "added by the test";
}

TEST_F(MemoryFileSystemTest, RelativePathsStartAtTheCurrentDirectory) {
  files.SetCurrentDirectory("/home/op");
  files.AddFile("/home/op/Setup.Vx", "here");
  std::unique_ptr<File> file;
  // The DOS lookup finds Setup.Vx whatever the case; HasFile below takes host paths and does not.
  ASSERT_EQ(files.Open("SETUP.VX", OpenMode::kRead, &file), 0);
  EXPECT_EQ(files.FullPath("..\\x"), "/home/x");
  EXPECT_TRUE(files.IsDirectory(""));
  EXPECT_TRUE(files.HasFile("/home/op/Setup.Vx"));
  EXPECT_FALSE(files.HasFile("/home/op/SETUP.VX"));  // host paths are exact
}

TEST(FakeMachineTest, PlaysDos5UnlessTheHandlerAnswers) {
  FakeMachine machine;
  MultitaskerKind kind = DetectMultitasker(machine);
  EXPECT_EQ(EnvironmentLine(machine, kind, ScreenInit(machine)),
            "Running on MS-DOS v5.0, No MultiTasker");
  EXPECT_FALSE(machine.calls.empty());
  // The pair is the interrupt number and the AX value of a recorded call. Comparing the front pins
  // down which probe goes out first.
  EXPECT_EQ(machine.calls.front(), (std::pair<std::uint8_t, std::uint16_t>{0x21, 0x2B01}));

  // Windows 3.1 in enhanced mode answers the multiplex call.
  machine.handler = [](std::uint8_t number, Registers& r) {
    // Returning false leaves the call to the built-in replies, which is why the DOS version below
    // is still 5.0.
    if (number != 0x2F || r.ax != 0x1600) return false;
    // AL holds the major version and AH the minor one: 0x03 is 3 and 0x0A is 10, printed as v3.10.
    r.ax = 0x0A03;
    return true;
  };
  kind = DetectMultitasker(machine);
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(EnvironmentLine(machine, kind, ScreenInit(machine)),
            "Running on MS-DOS v5.0, Multitasker Windows v3.10 in Enhanced Mode");
}

TEST(FakeMachineTest, MemoryBytesOverrideTheBiosDefaults) {
  FakeMachine machine;
  EXPECT_EQ(machine.ReadByte(0x40, 0x49), 3);
  EXPECT_EQ(machine.ReadByte(0x40, 0x4A), 80);
  machine.SetByte(0x40, 0x49, 7);
  // Real-mode addresses are segment * 16 + offset, so 0x40:0x49 and 0x0000:0x0449 are the same
  // byte. A byte set through one form must be seen through the other.
  EXPECT_EQ(machine.ReadByte(0x0000, 0x0449), 7);
  // Mode 7 is monochrome text, whose video memory starts at segment 0xB000.
  EXPECT_EQ(ScreenInit(machine).segment, 0xB000);
}

int ScrollingDriver(Platform& platform) {
  // The low byte 0xC9 is the double-line corner of code page 437, expected as U+2554 in the
  // output; the high byte is the colour attribute.
  platform.screen.Put(0, 0x1FC9);
  // From the bottom row each line end scrolls the screen by one, so the two lines written next
  // push two rows off the top.
  platform.screen.SetCursor(0, 24);
  platform.screen.WriteText("first\r\nsecond\r\n");
  return platform.environment.Arguments().size() == 1 ? 7 : 8;
}

TEST(FakePlatformTest, RunGivesTheCodeAndThePlainOutput) {
  FakePlatform fake;
  fake.environment.arguments = {"one"};
  EXPECT_EQ(fake.Run(ScrollingDriver), 7);
  // Rows 1 and 2 scrolled off; the final screen ends with "second".
  std::string final_rows(22, '\n');
  // The scrolled-off rows come first: the corner and an empty row. The 22 blank rows left above
  // the text follow, then the two lines.
  EXPECT_EQ(fake.Output(), "\u2554\n\n" + final_rows + "first\nsecond\n");
  std::vector<std::string> lines = fake.ScreenLines();
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[22], "first");
  EXPECT_EQ(lines[23], "second");

  fake.environment.arguments.clear();
  fake.screen.Clear();
  EXPECT_EQ(fake.Run(ScrollingDriver), 8);
  EXPECT_EQ(fake.Output(), "\u2554\n\n" + final_rows + "first\nsecond\n");  // not appended
}

}  // namespace
}  // namespace vx::testing
