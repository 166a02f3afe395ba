/*
 * Checks the file system wrapper that logs each operation and can make chosen ones fail, by
 * running it over an in-memory file system and then looking at both. Faults are set by operation
 * number, by kind and name pattern, or by the nth match of such a pattern. The tests compare what
 * the caller gets back with the wrapper's log and with the bytes left in memory. Operation numbers
 * start at 1 and opens count too, so a test that schedules by number has to count the calls made
 * before its target.
 */
#include "testing/faulty_file_system.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/fake_platform.h"

namespace vx::testing {
namespace {

// The tests use relative names such as OLD.DAT, which land in /work of the memory file system,
// while the checks on `memory` use the full path.
class FaultyFileSystemTest : public ::testing::Test {
 protected:
  FaultyFileSystemTest() : faulty(memory) {
    memory.AddFile("/work/OLD.DAT", std::string("old bytes"));
  }

  // Uses EXPECT because gtest's ASSERT macros can't be used in a function that returns a value. A
  // failed open is reported but the test runs on with whatever pointer came back. The open takes
  // an operation number of its own.
  std::unique_ptr<File> OpenOrFail(const std::string& path, OpenMode mode) {
    std::unique_ptr<File> file;
    EXPECT_EQ(faulty.Open(path, mode, &file), 0) << path;
    return file;
  }

  // Declared before `faulty`, which is built on it, so it is constructed first and destroyed last.
  MemoryFileSystem memory;
  FaultyFileSystem faulty;
};

TEST_F(FaultyFileSystemTest, CountsAndLogsEveryOperationOnFilesAndSystem) {
  // The name differs in case from the stored OLD.DAT. The open must still find the file, and the
  // log must keep the caller's spelling.
  std::unique_ptr<File> file = OpenOrFail("old.dat", OpenMode::kReadWrite);
  char buffer[4];
  std::size_t n = 0;
  std::uint64_t value = 0;
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &n), 0);
  // Returns to the start after the four-byte read, so that the write replaces the first three
  // bytes instead of landing at offset 4.
  EXPECT_EQ(file->Seek(0), 0);
  EXPECT_EQ(file->Write("NEW", 3, &n), 0);
  EXPECT_EQ(file->Tell(&value), 0);
  EXPECT_EQ(file->Size(&value), 0);
  EXPECT_EQ(file->Sync(), 0);
  FileVersion version{};
  EXPECT_EQ(file->Version(&version), 0);
  EXPECT_EQ(file->Close(), 0);
  std::unique_ptr<File> temp;
  std::string temp_path;
  EXPECT_EQ(faulty.CreateTemporary("", &temp, &temp_path), 0);
  EXPECT_EQ(temp->Close(), 0);
  std::vector<std::string> names;
  // Runs while the temporary still has its own name, which does not end in .DAT, so OLD.DAT is the
  // only name found.
  EXPECT_EQ(faulty.ListFiles("", ".DAT", &names), 0);
  EXPECT_EQ(faulty.Replace(temp_path, "NEW.DAT"), 0);
  EXPECT_EQ(faulty.Remove("MISSING.DAT"), dos_error::kFileNotFound);

  struct Expected {
    FileOp op;
    std::string path;
    int result;
    bool writing;
  };
  // For calls on an open file, `writing` turns true with the first write through that handle and
  // stays so: the read and seek before it expect false, the tell and close after it true. The
  // temporary is closed unwritten, hence false. Opening for read and write and creating a
  // temporary count as writing in themselves.
  const std::vector<Expected> expected = {
      {FileOp::kOpen, "old.dat", 0, true},       {FileOp::kRead, "old.dat", 0, false},
      {FileOp::kSeek, "old.dat", 0, false},      {FileOp::kWrite, "old.dat", 0, true},
      {FileOp::kTell, "old.dat", 0, true},       {FileOp::kSize, "old.dat", 0, true},
      {FileOp::kSync, "old.dat", 0, true},       {FileOp::kVersion, "old.dat", 0, true},
      {FileOp::kClose, "old.dat", 0, true},
      {FileOp::kCreateTemporary, "", 0, true},   {FileOp::kClose, temp_path, 0, false},
      {FileOp::kListFiles, "", 0, false},        {FileOp::kReplace, temp_path, 0, false},
      {FileOp::kRemove, "MISSING.DAT", dos_error::kFileNotFound, false},
  };
  // Stops the test on a mismatch, because the loop below indexes the log by position in
  // `expected`.
  ASSERT_EQ(faulty.log().size(), expected.size());
  EXPECT_EQ(faulty.operation_count(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const FileOpRecord& r = faulty.log()[i];
    EXPECT_EQ(r.number, i + 1);
    EXPECT_EQ(r.op, expected[i].op) << Describe(r);
    EXPECT_EQ(r.path, expected[i].path) << Describe(r);
    EXPECT_EQ(r.result, expected[i].result) << Describe(r);
    EXPECT_EQ(r.writing, expected[i].writing) << Describe(r);
    EXPECT_FALSE(r.injected);
  }
  // Entry 1 is the read of the four-byte buffer. Entries 9 and 12, the temporary's creation and
  // the replace, carry their second path in `to`.
  EXPECT_EQ(faulty.log()[1].size, 4u);
  EXPECT_EQ(faulty.log()[9].to, temp_path);
  EXPECT_EQ(faulty.log()[12].to, "NEW.DAT");
  EXPECT_EQ(memory.FileText("/work/OLD.DAT"), "NEW bytes");
  EXPECT_TRUE(memory.HasFile("/work/NEW.DAT"));
  EXPECT_EQ(names, std::vector<std::string>{"OLD.DAT"});
}

// Each case makes exactly one call, so a fault on operation 1 hits it. The file names and contents
// are compared afterwards to show that the failed call changed nothing, not even by truncating or
// by leaving a new file behind.
TEST_F(FaultyFileSystemTest, FailedOperationReturnsItsCodeAndLeavesTheFilesAsTheyWere) {
  memory.AddFile("/work/NEW.DAT", std::string("new bytes"));
  struct Case {
    const char* name;
    std::function<int(FileSystem&)> run;
  };
  const Case cases[] = {
      {"create a new file",
       [](FileSystem& f) {
         std::unique_ptr<File> file;
         return f.Open("THIRD.DAT", OpenMode::kCreateNew, &file);
       }},
      {"truncate an existing file",
       [](FileSystem& f) {
         std::unique_ptr<File> file;
         return f.Open("OLD.DAT", OpenMode::kCreate, &file);
       }},
      {"replace", [](FileSystem& f) { return f.Replace("NEW.DAT", "OLD.DAT"); }},
      {"remove", [](FileSystem& f) { return f.Remove("OLD.DAT"); }},
      {"create a temporary",
       [](FileSystem& f) {
         std::unique_ptr<File> file;
         std::string path;
         return f.CreateTemporary("", &file, &path);
       }},
      {"list",
       [](FileSystem& f) {
         // The old entry shows whether a failing ListFiles still empties its output. If it does
         // not, the case returns -1, which cannot match the expected code.
         std::vector<std::string> names{"stale"};
         int code = f.ListFiles("", ".DAT", &names);
         return names.empty() ? code : -1;
       }},
  };
  const std::vector<std::string> entries = memory.EntriesIn("/work");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the numbering, so that operation 1 is the call of this round and `Injected` holds
    // this round's fault alone.
    faulty.ResetLog();
    faulty.ClearFaults();
    faulty.FailOperation(1, Fault{dos_error::kAccessDenied});
    EXPECT_EQ(c.run(faulty), dos_error::kAccessDenied);
    ASSERT_EQ(faulty.Injected().size(), 1u);
    EXPECT_EQ(faulty.Injected()[0].result, dos_error::kAccessDenied);
    EXPECT_EQ(memory.EntriesIn("/work"), entries);
    EXPECT_EQ(memory.FileText("/work/OLD.DAT"), "old bytes");
    EXPECT_EQ(memory.FileText("/work/NEW.DAT"), "new bytes");
  }
  // Only the chosen number fails.
  faulty.ResetLog();
  faulty.ClearFaults();
  // The same Remove fails as operation 2 and succeeds as operation 3, which also shows that the
  // failed one left the file in place.
  faulty.FailOperation(2, Fault{dos_error::kAccessDenied});
  EXPECT_EQ(faulty.Remove("NEW.DAT"), 0);
  EXPECT_EQ(faulty.Remove("OLD.DAT"), dos_error::kAccessDenied);
  EXPECT_EQ(faulty.Remove("OLD.DAT"), 0);
}

TEST_F(FaultyFileSystemTest, FailedWriteAndReadTransferNothingPartialOnesHalf) {
  std::unique_ptr<File> file = OpenOrFail("OLD.DAT", OpenMode::kReadWrite);
  // A nonzero start value proves that the failed write sets the count to 0 itself.
  std::size_t n = 99;
  // The open was operation 1, so the first write is number 2.
  faulty.FailOperation(2, Fault{dos_error::kDiskWrite});
  EXPECT_EQ(file->Write("XXXX", 4, &n), dos_error::kDiskWrite);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(memory.FileText("/work/OLD.DAT"), "old bytes");

  // Result 0 with the partial flag gives a short write that reports success: half of 4 bytes is 2,
  // so "AB" lands at offset 0, where the failed write left the position.
  faulty.FailOperation(3, Fault{0, true});
  EXPECT_EQ(file->Write("ABCD", 4, &n), 0);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(memory.FileText("/work/OLD.DAT"), "ABd bytes");

  // An error code and a partial transfer together. The position is 2 after the short write, so
  // half of the 6 bytes asked for is "d b" from "ABd bytes".
  faulty.FailOperation(4, Fault{dos_error::kDiskRead, true});
  char buffer[6] = {};
  EXPECT_EQ(file->Read(buffer, 6, &n), dos_error::kDiskRead);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(std::string(buffer, 3), "d b");
  EXPECT_EQ(faulty.Injected().size(), 3u);
}

TEST_F(FaultyFileSystemTest, NamedFaultsHitEveryMatchingOperationOfTheirKind) {
  memory.AddFile("/work/sub/FOLDER.FD", std::string("folder"));
  faulty.FailMatching(FileOp::kOpen, "folder.*", Fault{dos_error::kAccessDenied});
  faulty.FailMatching(FileOp::kWrite, ".vx-*.tmp", Fault{dos_error::kDiskWrite});
  // A replace is matched by its target here: the same temporary is refused as OLD.DAT and accepted
  // as OTHER.DAT.
  faulty.FailMatching(FileOp::kReplace, "OLD.DAT", Fault{dos_error::kAccessDenied});

  std::unique_ptr<File> file;
  EXPECT_EQ(faulty.Open("SUB\\FOLDER.FD", OpenMode::kRead, &file), dos_error::kAccessDenied);
  // Only the last path component is compared, without regard to case, so other directories,
  // slashes and a drive letter make no difference.
  EXPECT_EQ(faulty.Open("C:/x/sub/Folder.Fd", OpenMode::kRead, &file), dos_error::kAccessDenied);
  EXPECT_EQ(faulty.Open("OLD.DAT", OpenMode::kRead, &file), 0);

  std::string temp_path;
  ASSERT_EQ(faulty.CreateTemporary("SUB", &file, &temp_path), 0);
  std::size_t put = 0;
  EXPECT_EQ(file->Write("a", 1, &put), dos_error::kDiskWrite);
  EXPECT_EQ(file->Write("b", 1, &put), dos_error::kDiskWrite);
  EXPECT_EQ(faulty.Replace(temp_path, "OLD.DAT"), dos_error::kAccessDenied);
  EXPECT_EQ(faulty.Replace(temp_path, "SUB\\OTHER.DAT"), 0);
  // Two opens, two writes and one replace.
  EXPECT_EQ(faulty.Injected().size(), 5u);

  faulty.ClearFaults();
  EXPECT_EQ(faulty.Open("SUB\\FOLDER.FD", OpenMode::kRead, &file), 0);
}

TEST(MatchesNamePatternTest, WildcardsAndCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // A pattern has to cover the whole name: "abcd" fails "a*b*c" because of the trailing d. "?"
  // stands for exactly one character, "*" for none or more. "a.tmp.tmp" needs a star that does not
  // settle for the first ".tmp".
  const Case cases[] = {
      {"SETUP.FD", "setup.fd", true},   {"SETUP.FD", "SETUP.F", false},
      {"SETUP.FD", "*.FD", true},       {"FD.SYS", "*.FD", false},
      {"1.MSG", "*.msg", true},         {"12.MSG", "?.MSG", false},
      {"12.MSG", "??.MSG", true},       {".vx-17.tmp", ".vx-*.tmp", true},
      {"a.tmp.tmp", "*.tmp", true},     {"", "*", true},
      {"", "?", false},                 {"abc", "a*b*c", true},
      {"abcd", "a*b*c", false},         {"anything", "*", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesNamePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
  }
  EXPECT_EQ(LastComponent("C:\\FD\\SETUP.FD"), "SETUP.FD");
  EXPECT_EQ(LastComponent("/work/x/1.MSG"), "1.MSG");
  EXPECT_EQ(LastComponent("A:NAME"), "NAME");
}

TEST_F(FaultyFileSystemTest, TracksOpenFilesAndOutlivingFilesStillWork) {
  std::unique_ptr<File> a = OpenOrFail("OLD.DAT", OpenMode::kRead);
  std::unique_ptr<File> b = OpenOrFail("OLD.DAT", OpenMode::kRead);
  EXPECT_EQ(faulty.open_files(), 2);
  // The two opens are operations 1 and 2, so the close of `a` is number 3.
  faulty.FailOperation(3, Fault{dos_error::kDiskWrite});
  EXPECT_EQ(a->Close(), dos_error::kDiskWrite);  // the handle is given up anyway
  EXPECT_EQ(faulty.open_files(), 1);
  // Destroying a file that was not closed must lower the count as well.
  b.reset();
  EXPECT_EQ(faulty.open_files(), 0);

  std::unique_ptr<File> c;
  {
    // Dies before `c` is read, so an open file must not rely on the wrapper that made it. The
    // memory file system underneath lives on.
    FaultyFileSystem short_lived(memory);
    ASSERT_EQ(short_lived.Open("OLD.DAT", OpenMode::kRead, &c), 0);
  }
  char buffer[3];
  std::size_t got = 0;
  EXPECT_EQ(c->Read(buffer, 3, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "old");
}

TEST_F(FaultyFileSystemTest, NthFailurePassesTheBytesItIsToldTo) {
  std::unique_ptr<File> file = OpenOrFail("NEW.DAT", OpenMode::kCreate);
  // The last value is the number of bytes let through before the error. Of "cdef" only "cd" is
  // stored, and the next write goes on at offset 4.
  faulty.FailNth(FileOp::kWrite, "new.dat", 2, {dos_error::kDiskWrite, false, 2});
  std::size_t put = 0;
  EXPECT_EQ(file->Write("ab", 2, &put), 0);
  EXPECT_EQ(put, 2u);
  EXPECT_EQ(file->Write("cdef", 4, &put), dos_error::kDiskWrite);
  EXPECT_EQ(put, 2u);
  EXPECT_EQ(file->Write("gh", 2, &put), 0);  // only the second one fails
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(memory.FileBytes("/work/NEW.DAT"), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd', 'g', 'h'}));
  // A short transfer reported as success.
  faulty.ClearFaults();
  file = OpenOrFail("NEW.DAT", OpenMode::kRead);
  // The file holds six bytes, so a count of 3 comes from the fault and not from the end of the
  // file.
  faulty.FailNth(FileOp::kRead, "*", 1, {0, false, 3});
  char buffer[8];
  std::size_t got = 0;
  EXPECT_EQ(file->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(got, 3u);
}

TEST_F(FaultyFileSystemTest, CountsSizeAndTheHookBeforeACreate) {
  // The addition changes the reported size only; the nine real bytes are still read as 4, 4 and 1.
  faulty.AddToSize("OLD.*", 1000);
  std::vector<std::string> created;
  faulty.before_create = [&created](const std::string& path) { created.push_back(path); };
  std::unique_ptr<File> file = OpenOrFail("old.dat", OpenMode::kRead);
  std::uint64_t size = 0;
  EXPECT_EQ(file->Size(&size), 0);
  EXPECT_EQ(size, 9u + 1000u);
  std::size_t got = 0;
  char buffer[4];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(file->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(file->Seek(0), 0);
  EXPECT_EQ(faulty.Count(FileOp::kRead, "OLD.DAT"), 3);
  EXPECT_EQ(faulty.Count(FileOp::kSeek, "old.dat"), 1);
  EXPECT_EQ(faulty.Count(FileOp::kRead, "OTHER.DAT"), 0);
  std::unique_ptr<File> made = OpenOrFail("MADE.DAT", OpenMode::kCreateNew);
  EXPECT_EQ(made->Close(), 0);
  // PLAIN.DAT is new as well but opened with kCreate, and the hook is expected for kCreateNew
  // alone.
  std::unique_ptr<File> plain = OpenOrFail("PLAIN.DAT", OpenMode::kCreate);
  EXPECT_EQ(plain->Close(), 0);
  EXPECT_EQ(created, (std::vector<std::string>{"MADE.DAT"}));
}

TEST_F(FaultyFileSystemTest, AsideFilesAndPairsGoThroughTheCountedCalls) {
  std::unique_ptr<File> file;
  std::string path;
  // The fault is set on CreateTemporary but expected from CreateAside, which shows that the one
  // runs through the other. ReplaceTogether and Replace are tested the same way below.
  faulty.FailMatching(FileOp::kCreateTemporary, "*", {dos_error::kAccessDenied});
  EXPECT_EQ(faulty.CreateAside("OLD.DAT", &file, &path), dos_error::kAccessDenied);
  faulty.ClearFaults();
  ASSERT_EQ(faulty.CreateAside("OLD.DAT", &file, &path), 0);
  EXPECT_EQ(file->Close(), 0);
  faulty.FailMatching(FileOp::kReplace, "OLD.DAT", {dos_error::kAccessDenied});
  // Starts at a value that is no valid index here, so the 0 checked below must have been stored as
  // the position of the failing pair.
  std::size_t failed = 9;
  EXPECT_EQ(faulty.ReplaceTogether({{path, "OLD.DAT"}}, &failed), dos_error::kAccessDenied);
  EXPECT_EQ(failed, 0u);
  // The refused attempt counts too, and clearing the faults does not reset the count.
  EXPECT_EQ(faulty.Count(FileOp::kCreateTemporary, "*"), 2);
  EXPECT_EQ(faulty.Count(FileOp::kReplace, "*"), 1);
}

}  // namespace
}  // namespace vx::testing
