/*
 * Runs InterMailSystem against a fake platform, checking how IM becomes a directory and a host
 * file, and which texts the open errors carry. Each check goes through Load and then Save, as both
 * work out the path to open.
 */
#include "intermail/inter_mail_system.h"

#include <gtest/gtest.h>

#include <optional>

#include "testing/fake_platform.h"
#include "testing/mailer_setup_writer.h"

namespace vx {
namespace {

using testing::FakePlatform;
using testing::MailerSetup;

// A setup of the FD.SYS kind with everything else at its defaults, enough for Load to accept its
// size and revision.
MailerSetup FdSys() {
  MailerSetup file;
  file.kind = MailerSetup::Kind::kFdSys;
  return file;
}

TEST(InterMailSystemTest, DirectoryFromIm) {
  struct Case {
    std::optional<std::string> im;
    std::string directory;
    std::string host_file;
  } cases[] = {
      {std::nullopt, "", "/work/FD.SYS"},
      {"", "", "/work/FD.SYS"},
      {"C:\\IM 30 more", "C:\\IM\\", "/c/im/FD.SYS"},
      {"C:\\IM", "C:\\IM\\", "/c/im/FD.SYS"},
      {"C:\\IM\\", "C:\\IM\\\\", "/c/im/FD.SYS"},  // doubled, opened as one
      {"c:/im", "c:/im\\", "/c/im/FD.SYS"},        // neither upper-cased nor converted
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.im.value_or("(not set)"));
    FakePlatform p;
    p.files.MapDrive('C', "/c");
    // An absent variable and an empty one are separate cases, though both must lead to the current
    // directory.
    if (k.im) p.environment.variables["IM"] = *k.im;
    p.files.AddFile(k.host_file, FdSys().Bytes());
    Platform platform = p.platform();
    InterMailSystem system(platform);
    system.Load();
    EXPECT_EQ(system.error_code, 0) << system.error_text;
    EXPECT_EQ(system.directory(), k.directory);
    // Save opens the file again through FilePath, so a doubled backslash has to resolve here as
    // well as in Load.
    system.Save();
    EXPECT_EQ(system.error_code, 0) << system.error_text;
  }
}

TEST(InterMailSystemTest, ErrorTexts) {
  FakePlatform p;
  p.files.MapDrive('C', "/c");
  // The directory exists but holds no FD.SYS, so Load fails on the file itself.
  p.files.AddDirectory("/c/im");
  Platform platform = p.platform();
  p.environment.variables["IM"] = "c:/im";
  InterMailSystem missing(platform);
  missing.Load();
  EXPECT_EQ(missing.error_code, 255);
  EXPECT_EQ(missing.error_text, "Unable to open C:\\IM\\FD.SYS");

  p.files.AddFile("/c/im/FD.SYS", FdSys().Bytes());
  InterMailSystem system(platform);
  system.Load();
  ASSERT_EQ(system.error_code, 0);
  // Removed after a good Load so that only the reopening in Save can fail; that text names the
  // bare file, not the full path.
  p.files.Remove("C:\\IM\\FD.SYS");
  system.Save();
  EXPECT_EQ(system.error_text, "Unable to open FD.SYS");
}

}  // namespace
}  // namespace vx
