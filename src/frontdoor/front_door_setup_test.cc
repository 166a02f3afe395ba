/*
 * Runs FrontDoorSetup on an in-memory platform: finding the file through FD, saving and sealing a
 * changed record, and failing to open. The working order is Load, changes through Record, Save and
 * then UpdateChecksums, with results read from error_code and error_text.
 */
#include "frontdoor/front_door_setup.h"

#include <gtest/gtest.h>

#include "common/crc.h"
#include "testing/fake_platform.h"
#include "testing/mailer_setup_writer.h"

namespace vx {
namespace {

using testing::FakePlatform;
using testing::MailerSetup;

TEST(FrontDoorSetupTest, DirectoryFromFd) {
  struct Case {
    std::optional<std::string> fd;
    std::string directory;
    std::string host_file;
  } cases[] = {
      {std::nullopt, "", "/work/SETUP.FD"},
      {"", "", "/work/SETUP.FD"},
      {"c:/fd/setup extra words", "C:\\FD\\SETUP\\", "/c/fd/setup/SETUP.FD"},
      {"C:\\FD", "C:\\FD\\", "/c/fd/SETUP.FD"},
      {"C:\\FD\\.", "C:\\FD\\", "/c/fd/SETUP.FD"},
      {"C:\\FD\\", "C:\\FD\\", "/c/fd/SETUP.FD"},
      {" C:\\FD", "", "/work/SETUP.FD"},  // the part up to the first blank is blank
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fd.value_or("(not set)"));
    FakePlatform p;
    p.files.MapDrive('C', "/c");
    if (k.fd) p.environment.variables["FD"] = *k.fd;
    // The only SETUP.FD lies where the case expects it, so a wrongly worked out directory already
    // shows as a failed Load.
    p.files.AddFile(k.host_file, MailerSetup{}.Bytes());
    Platform platform = p.platform();
    FrontDoorSetup setup(platform);
    setup.Load();
    EXPECT_EQ(setup.error_code, 0) << setup.error_text;
    EXPECT_EQ(setup.directory(), k.directory);
  }
}

TEST(FrontDoorSetupTest, SaveSealsTheRecordAndKeepsTheRestOfTheFile) {
  FakePlatform p;
  MailerSetup file;
  // Three bytes behind the record, which must come through the save unchanged.
  file.tail = {9, 8, 7};
  file.seal = false;
  p.files.AddFile("/work/SETUP.FD", file.Bytes());
  Platform platform = p.platform();
  FrontDoorSetup setup(platform);
  setup.Load();
  ASSERT_EQ(setup.error_code, 0);
  RecordWriter record = setup.Record();
  record.SetText({6560, 61}, "Changed");
  setup.Save();
  setup.UpdateChecksums();
  ASSERT_EQ(setup.error_code, 0);

  std::vector<std::uint8_t> expected = file.Bytes();
  RecordWriter w(expected);
  w.SetText({6560, 61}, "Changed");
  // The header checksum covers 14684 bytes from byte 11, that is 11 to 14694. It has to be set
  // first, because the trailer checksum below runs over bytes 0 to 14694 and so includes it.
  w.Set(Field<std::uint32_t>{7}, Crc32(expected.data() + 11, 14684));
  w.Set(Field<std::uint32_t>{14695}, Crc32(expected.data(), 14695));
  EXPECT_EQ(p.files.FileBytes("/work/SETUP.FD"), expected);
  // The save may leave no other file beside SETUP.FD.
  EXPECT_EQ(p.files.FilesIn("/work"), std::vector<std::string>{"SETUP.FD"});
}

TEST(FrontDoorSetupTest, ErrorsOfLoadAndSave) {
  FakePlatform p;
  Platform platform = p.platform();
  {
    // No SETUP.FD exists yet, so it is Load that fails here.
    FrontDoorSetup setup(platform);
    setup.Load();
    EXPECT_EQ(setup.error_code, 255);
    EXPECT_EQ(setup.error_text, "Unable to open SETUP.FD");
  }
  MailerSetup longer;
  longer.tail = std::vector<std::uint8_t>(100, 1);
  p.files.AddFile("/work/SETUP.FD", longer.Bytes());
  FrontDoorSetup setup(platform);
  setup.Load();
  ASSERT_EQ(setup.error_code, 0);
  // With the file gone after a good Load, Save has to report the failed open, and must neither
  // create the file anew nor leave another one behind.
  p.files.Remove("SETUP.FD");
  setup.Save();
  EXPECT_EQ(setup.error_code, 255);
  EXPECT_EQ(setup.error_text, "Unable to open SETUP.FD");
  EXPECT_FALSE(p.files.HasFile("/work/SETUP.FD"));
  EXPECT_TRUE(p.files.FilesIn("/work").empty());
}

}  // namespace
}  // namespace vx
