#include "notify/message_numbers.h"

#include <gtest/gtest.h>

#include "notify/watched_files.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::MemoryFileSystem;
using testing::WatchedFiles;

class MessageNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    memory.MapDrive('C', "/c");
    memory.AddDirectory("/c/NET");
  }
  void Add(const std::string& name) { memory.AddFile("/c/NET/" + name, std::string("x")); }

  /// Creates one message, expects success and returns its name.
  std::string CreateOne(MessageNumbers& numbers) {
    std::unique_ptr<File> file;
    std::string path;
    EXPECT_EQ(numbers.Create(&file, &path), 0);
    if (file) file->Close();
    return path;
  }

  MemoryFileSystem memory;
  WatchedFiles files{memory};
};

TEST(MsgNumberOfNameTest, ReadsTheNameBeforeTheFirstDot) {
  struct Case {
    const char* name;
    std::uint16_t want;
  };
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
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\13.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\14.MSG");
  EXPECT_TRUE(memory.HasFile("/c/NET/14.MSG"));
}

TEST_F(MessageNumbersTest, SearchesAgainOnlyWhenOthersChangedTheDirectory) {
  MessageNumbers numbers(files, "C:\\NET\\");
  Add("5.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\6.MSG");
  const int after_first = files.listings;
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\7.MSG");
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\8.MSG");
  EXPECT_EQ(files.listings, after_first);

  Add("40.MSG");  // another program writes a message
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\41.MSG");
  EXPECT_EQ(files.listings, after_first + 1);

  // The mailer sends and removes everything: numbering starts over, as a
  // fresh search of the directory would have it.
  for (const std::string& name : memory.FilesIn("/c/NET")) memory.Remove("C:\\NET\\" + name);
  EXPECT_EQ(CreateOne(numbers), "C:\\NET\\1.MSG");
}

TEST_F(MessageNumbersTest, NumberTakenMeanwhileGoesToTheNextFreeOne) {
  MessageNumbers numbers(files, "C:\\NET\\");
  Add("9.MSG");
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
  EXPECT_EQ(numbers.Create(&file, &path), dos_error::kFileExists);
  EXPECT_EQ(path, "C:\\NET\\65535.MSG");
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(memory.FileText("/c/NET/65535.MSG"), "x");
}

TEST_F(MessageNumbersTest, OtherCreationErrorsComeBackWithTheNameTried) {
  MessageNumbers numbers(files, "C:\\MISSING\\");
  std::unique_ptr<File> file;
  std::string path;
  EXPECT_NE(numbers.Create(&file, &path), 0);
  EXPECT_EQ(path, "C:\\MISSING\\1.MSG");
}

}  // namespace
}  // namespace vx
