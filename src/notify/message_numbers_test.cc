/*
 * Runs MessageNumbers on a file system in memory and checks which names its messages get and what
 * happens to files already there. The tests play the other programs by changing the memory
 * directly, while the object under test goes through a wrapper that counts listings and can step
 * in just before a creation. Messages are made either by Create alone or by Open, a write and
 * Publish. The tests cover hidden files, repeated listings, numbers taken meanwhile and a full
 * directory.
 */
#include "notify/message_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/fake_platform.h"
#include "testing/faulty_file_system.h"

namespace vx {
namespace {

using testing::MemoryFileSystem;
using testing::FaultyFileSystem;
using testing::FileOp;

class MessageNumbersTest : public ::testing::Test {
 protected:
  // Drive C: stands for /c, so the object's C:\NET\1.MSG is /c/NET/1.MSG in the checks.
  void SetUp() override {
    memory.MapDrive('C', "/c");
    memory.AddDirectory("/c/NET");
  }
  // The text "x" marks a file of another program; finding it later shows that the file was not
  // overwritten.
  void Add(const std::string& name) { memory.AddFile("/c/NET/" + name, std::string("x")); }

  /// Creates one message, expects success and returns its name.
  std::string CreateOne(MessageNumbers& numbers) {
    std::unique_ptr<File> file;
    std::string path;
    EXPECT_EQ(numbers.Create(&file, &path), 0);
    if (file) {
      EXPECT_EQ(file->Close(), 0);
    }
    return path;
  }

  /// Writes `text` through Open and Publish; returns the message's name.
  std::string PublishOne(MessageNumbers& numbers, const std::string& text = "m") {
    std::unique_ptr<File> file;
    std::string name, path;
    EXPECT_EQ(numbers.Open(&file, &name, &path), 0);
    if (!file) return "";
    std::size_t put = 0;
    EXPECT_EQ(file->Write(text.data(), text.size(), &put), 0);
    // Publish comes before Close because it names the file while it is still open.
    const int code = numbers.Publish(*file, name, &path);
    EXPECT_EQ(code, 0) << path;
    EXPECT_EQ(file->Close(), 0);
    return code == 0 ? path : "";
  }

  // The memory must be declared first, as the wrapper is built on it.
  MemoryFileSystem memory;
  FaultyFileSystem files{memory};
};

TEST_F(MessageNumbersTest, AMessageIsHiddenUntilItIsWholeAndThenTakesItsNumber) {
  for (const bool unnamed : {true, false}) {
    SCOPED_TRACE(unnamed ? "unnamed file" : "hidden temporary");
    // Both rounds share one fixture, so the files of the first are removed by hand below. The
    // MessageNumbers object is new each time and thus begins again with unnamed files.
    SetUp();
    memory.unnamed_files = unnamed;
    for (const std::string& name : memory.FilesIn("/c/NET")) memory.Remove("C:\\NET\\" + name);
    MessageNumbers numbers(files, "C:\\NET\\");
    Add("4.MSG");
    std::unique_ptr<File> file;
    std::string name, path;
    ASSERT_EQ(numbers.Open(&file, &name, &path), 0);
    EXPECT_EQ(path, "C:\\NET\\5.MSG");  // the name it is meant for
    std::vector<std::string> before = {"4.MSG"};
    if (unnamed) {
      EXPECT_EQ(name, "");
    } else {
      ASSERT_FALSE(name.empty());
      const std::string hidden = name.substr(name.find_last_of('\\') + 1);
      EXPECT_EQ(hidden[0], '.');
      EXPECT_FALSE(hidden.ends_with(".MSG"));
      // The dot sorts before the digit 4, so the hidden name goes to the front of the expected
      // list.
      before.insert(before.begin(), hidden);
    }
    std::size_t put = 0;
    EXPECT_EQ(file->Write("whole", 5, &put), 0);
    EXPECT_EQ(memory.FilesIn("/c/NET"), before);

    // Another program takes 5 meanwhile: the message goes to 6.
    Add("5.MSG");
    ASSERT_EQ(numbers.Publish(*file, name, &path), 0);
    EXPECT_EQ(file->Close(), 0);
    EXPECT_EQ(path, "C:\\NET\\6.MSG");
    EXPECT_EQ(memory.FileText("/c/NET/6.MSG"), "whole");
    EXPECT_EQ(memory.FileText("/c/NET/5.MSG"), "x");
    EXPECT_EQ(memory.FilesIn("/c/NET"), (std::vector<std::string>{"4.MSG", "5.MSG", "6.MSG"}));
    EXPECT_EQ(PublishOne(numbers), "C:\\NET\\7.MSG");
  }
}

TEST_F(MessageNumbersTest, WithoutLinksMessagesAreCreatedUnderTheirNumbers) {
  memory.links = false;
  MessageNumbers numbers(files, "C:\\NET\\");
  std::unique_ptr<File> file;
  std::string name, path;
  // Unnamed, then a temporary: neither can be named so.
  for (int way = 0; way < 2; ++way) {
    // In the first round LinkAs is refused and the object moves on to temporaries; in the second
    // RenameNew is refused and it moves on to direct creation.
    SCOPED_TRACE(way);
    ASSERT_EQ(numbers.Open(&file, &name, &path), 0);
    EXPECT_EQ(numbers.Publish(*file, name, &path), dos_error::kNotSupported);
    EXPECT_EQ(file->Close(), 0);
    if (!name.empty()) {
      // The 7 characters cut off are "C:\NET\".
      EXPECT_TRUE(memory.HasFile("/c/NET/" + name.substr(7)));  // left to the caller
      memory.Remove(name);
    }
  }
  // Open now creates 1.MSG itself, and Publish returns 0 at once because the name and the path are
  // equal.
  EXPECT_EQ(PublishOne(numbers, "direct"), "C:\\NET\\1.MSG");
  EXPECT_EQ(memory.FileText("/c/NET/1.MSG"), "direct");
  EXPECT_EQ(PublishOne(numbers), "C:\\NET\\2.MSG");
  EXPECT_EQ(memory.FilesIn("/c/NET"), (std::vector<std::string>{"1.MSG", "2.MSG"}));
}

TEST_F(MessageNumbersTest, TheFolderIsListedOnceWhetherOrNot65535IsTaken) {
  struct Case {
    const char* what;
    bool last_taken;
    const char* first, *last;
  };
  // With 65535 taken, the lowest free numbers serve: 2001 to 2004, then 2006 to 2101 past the gap,
  // which makes 100 messages. Otherwise they run from 2001 to 2100.
  const Case cases[] = {{"ordinary", false, "C:\\NET\\2001.MSG", "C:\\NET\\2100.MSG"},
                        {"65535.MSG there", true, "C:\\NET\\2001.MSG", "C:\\NET\\2101.MSG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem folder;
    folder.MapDrive('C', "/c");
    folder.AddDirectory("/c/NET");
    for (int n = 1; n <= 2000; ++n) folder.AddFile("/c/NET/" + std::to_string(n) + ".MSG", "x");
    if (c.last_taken) {
      folder.AddFile("/c/NET/65535.MSG", "x");
      folder.AddFile("/c/NET/2005.MSG", "x");  // a gap that is not free
    }
    FaultyFileSystem watched(folder);
    MessageNumbers numbers(watched, "C:\\NET\\");
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) {
      std::unique_ptr<File> file;
      std::string name, path;
      ASSERT_EQ(numbers.Open(&file, &name, &path), 0);
      ASSERT_EQ(numbers.Publish(*file, name, &path), 0);
      EXPECT_EQ(file->Close(), 0);
      names.push_back(path);
    }
    EXPECT_EQ(names.front(), c.first);
    EXPECT_EQ(names.back(), c.last);
    if (c.last_taken) {
      EXPECT_EQ(std::count(names.begin(), names.end(), "C:\\NET\\2005.MSG"), 0);
    }
    // One listing is enough because the directory's stamp is taken anew after each own message, so
    // the next Refresh finds nothing changed.
    EXPECT_EQ(watched.Count(FileOp::kListFiles, "*"), 1);
    EXPECT_EQ(folder.FileText("/c/NET/65535.MSG"), c.last_taken ? "x" : "");
  }
}

TEST_F(MessageNumbersTest, TemporariesOfStoppedRunsGoOnceOldEnough) {
  std::unique_ptr<File> file;
  std::string stale, young;
  ASSERT_EQ(memory.CreateTemporary("C:\\NET", &file, &stale), 0);
  EXPECT_EQ(file->Close(), 0);
  // The clock counts nanoseconds. It moves one second past the limit, so the first temporary is
  // 3601 seconds old at the sweep and the second is new.
  memory.AdvanceFileClock((MessageNumbers::kStaleSeconds + 1) * 1000000000LL);
  ASSERT_EQ(memory.CreateTemporary("C:\\NET", &file, &young), 0);
  EXPECT_EQ(file->Close(), 0);
  MessageNumbers numbers(files, "C:\\NET\\");
  // The sweep is part of the first Refresh, which Open calls here; building the object removes
  // nothing.
  EXPECT_EQ(PublishOne(numbers), "C:\\NET\\1.MSG");
  EXPECT_FALSE(memory.HasFile("/c/NET/" + stale.substr(7)));
  EXPECT_TRUE(memory.HasFile("/c/NET/" + young.substr(7)));  // may be a run still going
}

TEST(MsgNumberOfNameTest, ReadsTheNameBeforeTheFirstDot) {
  struct Case {
    const char* name;
    std::uint16_t want;
  };
  // Only the low 16 bits stay, so 70000 gives 70000 - 65536 = 4464 and -1 gives 65535. A dollar
  // sign starts a hexadecimal number, and a blank is accepted before the digits but not after
  // them.
  const Case cases[] = {{"14.MSG", 14},      {"README.MSG", 0}, {"12.a.MSG", 12},
                        {".MSG", 0},         {"-1.MSG", 65535}, {"$1F.msg", 31},
                        {"70000.MSG", 4464}, {" 7.MSG", 7},     {"7 .MSG", 0}};
  for (const Case& c : cases) EXPECT_EQ(MsgNumberOfName(c.name), c.want) << c.name;
}

TEST_F(MessageNumbersTest, NextNumberIsAboveTheHighestOfTheDirectory) {
  MessageNumbers numbers(files, "C:\\NET\\");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\1.MSG");
  Add("3.MSG");
  Add("12.msg");
  Add("ABC.MSG");
  Add("99.TXT");
  // The added files change the stamp and force a new listing. 12.msg counts despite its lower
  // case, ABC.MSG gives 0 and 99.TXT is not a message, so the highest is 12.
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\13.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\14.MSG");
  EXPECT_TRUE(memory.HasFile("/c/NET/14.MSG"));
}

TEST_F(MessageNumbersTest, SearchesAgainOnlyWhenOthersChangedTheDirectory) {
  MessageNumbers numbers(files, "C:\\NET\\");
  Add("5.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\6.MSG");
  // The count is taken after the first message, whose creation needed a listing; the next two must
  // add none.
  const int after_first = files.Count(FileOp::kListFiles, "*");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\7.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\8.MSG");
  EXPECT_EQ(files.Count(FileOp::kListFiles, "*"), after_first);

  Add("40.MSG");  // another program writes a message
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\41.MSG");
  EXPECT_EQ(files.Count(FileOp::kListFiles, "*"), after_first + 1);

  // The mailer sends and removes everything: numbering starts over, as a
  // fresh search of the directory would have it.
  for (const std::string& name : memory.FilesIn("/c/NET")) memory.Remove("C:\\NET\\" + name);
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\1.MSG");
}

TEST_F(MessageNumbersTest, NumberTakenMeanwhileGoesToTheNextFreeOne) {
  MessageNumbers numbers(files, "C:\\NET\\");
  Add("9.MSG");
  // The hook puts the file there just before the object tries to create it, after the listing.
  // Creation then fails as existing for 10 and 11, each is marked taken, and 12 is tried.
  files.before_create = [&](const std::string& path) {
    if (path == "C:\\NET\\10.MSG" || path == "C:\\NET\\11.MSG") Add(path.substr(7));
  };
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\12.MSG");
  EXPECT_EQ(memory.FileText("/c/NET/10.MSG"), "x");  // not overwritten
  files.before_create = nullptr;
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\13.MSG");
}

TEST_F(MessageNumbersTest, AfterTheLastNumberTheLowestFreeOneServes) {
  MessageNumbers numbers(files, "C:\\NET\\");
  Add("1.MSG");
  Add("2.MSG");
  Add("65535.MSG");
  // The highest number is 65535, so the search goes up from 1 and passes over 1 and 2. It
  // continues from where it stopped for the next message.
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\3.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\4.MSG");
  EXPECT_EQ(memory.FileText("/c/NET/65535.MSG"), "x");  // not overwritten
  // Another program takes the next low number meanwhile.
  files.before_create = [&](const std::string& path) {
    if (path == "C:\\NET\\5.MSG") Add("5.MSG");
  };
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\6.MSG");
  EXPECT_EQ(memory.FileText("/c/NET/5.MSG"), "x");
}

TEST_F(MessageNumbersTest, NoFreeNumberUpTo65535IsAFailedCreation) {
  MessageNumbers numbers(files, "C:\\NET\\");
  for (int n = 1; n <= 65535; ++n) Add(std::to_string(n) + ".MSG");
  std::unique_ptr<File> file;
  std::string path;
  // No number is left to try, so nothing is opened: the file pointer stays null and the path is
  // set to the last number.
  EXPECT_EQ(numbers.Create(&file, &path), dos_error::kFileExists);
  EXPECT_EQ(path, "C:\\NET\\65535.MSG");
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(memory.FileText("/c/NET/65535.MSG"), "x");
}

TEST_F(MessageNumbersTest, OtherCreationErrorsComeBackWithTheNameTried) {
  MessageNumbers numbers(files, "C:\\MISSING\\");
  std::unique_ptr<File> file;
  std::string path;
  // A directory that cannot be listed counts as empty, so number 1 is tried. An error other than
  // an existing file ends the attempt at once, without going on to 2.
  EXPECT_NE(numbers.Create(&file, &path), 0);
  EXPECT_EQ(path, "C:\\MISSING\\1.MSG");
}

}  // namespace
}  // namespace vx
