/*
 * Tests how SETUP.VX is found, read and interpreted, using an in-memory file system and
 * environment. SetupVx builds the bytes of a configuration file, the fake platform serves them,
 * and ReadSystemFile turns them into the fields and AKA answers that are checked. Single-file
 * tests go through the fixture's Read, while the table-driven ones build a new fake platform for
 * each row so that no file, variable or error carries over.
 */
#include "config/echo_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/fake_platform.h"
#include "testing/setup_vx_writer.h"

namespace vx {
namespace {

using testing::FakePlatform;
using testing::SetupVx;

class SystemFileTest : public ::testing::Test {
 protected:
  SystemFileTest() { fake.files.SetCurrentDirectory("/home/sysop"); }

  // Each call destroys the object made by the previous one, so a reference from an earlier Read
  // must not be used afterwards.
  EchoConfig& Read() {
    config = std::make_unique<EchoConfig>(platform);
    config->ReadSystemFile();
    return *config;
  }

  FakePlatform fake;
  Platform platform = fake.platform();
  std::unique_ptr<EchoConfig> config;
};

// The variable points to a directory without the file, so the read succeeds only if the current
// directory is tried first. The empty config_dir confirms that VX was not used.
TEST_F(SystemFileTest, CurrentDirectoryWinsOverTheVariable) {
  SetupVx setup;
  setup.netmail_dir = "C:\\NET\\";
  fake.files.AddFile("/home/sysop/setup.vx", setup.Bytes());
  fake.environment.variables["VX"] = "/elsewhere";
  EchoConfig& c = Read();
  EXPECT_EQ(c.error_code, 0) << c.error_text;
  EXPECT_EQ(c.config_dir, "");
  EXPECT_EQ(c.netmail_dir, "C:\\NET\\");
}

// "c:/vx 2" is cut to "c:/vx", gets backslashes and a closing one, and is then put in upper case
// as "C:\VX\".
TEST_F(SystemFileTest, VariableIsCutAtItsFirstBlankAndNormalised) {
  fake.files.MapDrive('C', "/dos/c");
  fake.files.AddFile("/dos/c/vx/SETUP.VX", SetupVx{}.Bytes());
  fake.environment.variables["VX"] = "c:/vx 2";
  EchoConfig& c = Read();
  EXPECT_EQ(c.error_code, 0) << c.error_text;
  EXPECT_EQ(c.config_dir, "C:\\VX\\");
}

TEST_F(SystemFileTest, TheVariableIsLookedUpAsWrittenAndShownInUpperCase) {
  // A home directory that others may search but not list.
  fake.files.AddFile("/home/fido/Mail/vx/SETUP.VX", SetupVx{}.Bytes());
  // Names below this directory cannot be matched by listing it, so the open works only with the
  // spelling given in VX, not with the upper-case form.
  fake.files.SetUnlistable("/home/fido", true);
  fake.environment.variables["VX"] = "/home/fido/Mail/vx";
  EchoConfig& c = Read();
  EXPECT_EQ(c.error_code, 0) << c.error_text;
  EXPECT_EQ(c.config_dir, "\\HOME\\FIDO\\MAIL\\VX\\");
  EXPECT_EQ(c.ConfigFile("AREAFILE.VX"), "\\home\\fido\\Mail\\vx\\AREAFILE.VX");

  // A caller that sets the directory itself opens under it.
  c.config_dir = "C:\\VX\\";
  // config_dir no longer equals the upper-case form of the VX spelling, so ConfigFile must prefer
  // the directory the caller set.
  EXPECT_EQ(c.ConfigFile("NODEFILE.VX"), "C:\\VX\\NODEFILE.VX");

  // The next Read replaces the object behind c, which is why c is not touched below this point.
  fake.environment.variables["VX"] = "/home/fido/Mail/old";
  EchoConfig& missing = Read();
  EXPECT_EQ(missing.error_code, 255);
  EXPECT_EQ(missing.error_text,
            "Unable to open \\HOME\\FIDO\\MAIL\\OLD\\SETUP.VX (Not Found).");
}

// Sizes are judged before the revision: 5000 and 5066 bytes give the plain read error, while 5605
// and 4930 are accepted sizes and so reach the revision check. Paths in the texts are in upper
// case even when VX is not, as in the "c:\vx" row.
TEST_F(SystemFileTest, ErrorTexts) {
  const struct {
    const char* name;
    const char* vx;            // VX variable, null = unset
    long size;                 // bytes of the file, -1 = no file
    std::uint16_t revision;
    const char* text;
  } cases[] = {
      {"missing, no variable", nullptr, -1, 2, "Unable to open SETUP.VX (Not Found)."},
      {"missing in VX", "C:\\VX", -1, 2, "Unable to open C:\\VX\\SETUP.VX (Not Found)."},
      {"empty file", nullptr, 0, 2, "Error reading SETUP.VX"},
      {"5000 bytes", "c:\\vx", 5000, 2, "Error reading C:\\VX\\SETUP.VX"},
      {"5066 bytes", nullptr, 5066, 2, "Error reading SETUP.VX"},
      {"revision 3", nullptr, 5605, 3, "Error reading SETUP.VX file revision mismatch"},
      {"revision 0 oldest", "C:\\VX\\", 4930, 0, "Error reading C:\\VX\\SETUP.VX file revision mismatch"},
  };
  for (const auto& c : cases) {
    FakePlatform f;
    f.files.SetCurrentDirectory("/home/sysop");
    f.files.MapDrive('C', "/dos/c");
    if (c.vx) f.environment.variables["VX"] = c.vx;
    if (c.size >= 0) {
      SetupVx setup;
      setup.revision_word = c.revision;
      std::vector<std::uint8_t> bytes = setup.Bytes();
      // Cutting the image to the wanted length gives wrong sizes, and the 4930-byte row, without
      // the writer having to know them.
      bytes.resize(static_cast<std::size_t>(c.size));
      f.files.AddFile(c.vx ? "/dos/c/VX/SETUP.VX" : "/home/sysop/SETUP.VX", bytes);
    }
    Platform p = f.platform();
    EchoConfig config(p);
    config.ReadSystemFile();
    EXPECT_EQ(config.error_code, 255) << c.name;
    EXPECT_EQ(config.error_text, c.text) << c.name;
  }
}

// All 32 addresses are offered to the writer, but the two older revisions keep only 11. Those must
// turn up in the current table's slots and the other 21 must read as zeros. The net 280 + k
// differs for each AKA, so a shifted or swapped copy shows. The oldest revision also reports major
// 1 although 2 was stored.
TEST_F(SystemFileTest, RevisionsAndTheirAkaTables) {
  std::vector<FidoAddress> akas;
  for (int k = 1; k <= 32; ++k)
    akas.push_back({2, static_cast<std::int16_t>(280 + k), static_cast<std::int16_t>(k), 0});
  const struct {
    SetupVx::Revision revision;
    std::uint8_t stored_major;
    std::uint8_t major;
    int akas_kept;
  } cases[] = {
      {SetupVx::Revision::kCurrent, 2, 2, 32},
      {SetupVx::Revision::kMiddle, 2, 2, 11},
      {SetupVx::Revision::kOldest, 2, 1, 11},
  };
  for (const auto& c : cases) {
    FakePlatform f;
    SetupVx setup;
    setup.revision = c.revision;
    setup.major = c.stored_major;
    setup.akas = akas;
    f.files.AddFile("/work/SETUP.VX", setup.Bytes());
    Platform p = f.platform();
    EchoConfig config(p);
    config.ReadSystemFile();
    ASSERT_EQ(config.error_code, 0) << config.error_text;
    EXPECT_EQ(config.MajorVersion(), c.major);
    for (int k = 1; k <= 32; ++k) {
      FidoAddress expected = k <= c.akas_kept ? akas[static_cast<std::size_t>(k - 1)] : FidoAddress{};
      EXPECT_EQ(config.Aka(k), expected) << "AKA " << k;
    }
  }
}

// Bytes after the current record size are never read, so the 0xEE padding can neither change the
// size check nor reach a field.
TEST_F(SystemFileTest, LongerFileIsReadAsTheCurrentRevision) {
  std::vector<std::uint8_t> bytes = SetupVx{}.Bytes();
  bytes.resize(6000, 0xEE);
  fake.files.AddFile("/home/sysop/SETUP.VX", bytes);
  EXPECT_EQ(Read().error_code, 0);
}

// At most one flag is set, and only for an exact version. Minor 10 must not pass for minor 1, and
// major 2 sets no flag even with a minor of 0 or 2.
TEST_F(SystemFileTest, LayoutFlagsFollowTheVersion) {
  const struct {
    SetupVx::Revision revision;
    std::uint8_t major, minor;
    bool v100, v101, v102;
  } cases[] = {
      {SetupVx::Revision::kCurrent, 1, 0, true, false, false},
      {SetupVx::Revision::kCurrent, 1, 1, false, true, false},
      {SetupVx::Revision::kCurrent, 1, 2, false, false, true},
      {SetupVx::Revision::kCurrent, 1, 10, false, false, false},
      {SetupVx::Revision::kCurrent, 2, 0, false, false, false},
      {SetupVx::Revision::kCurrent, 2, 2, false, false, false},
      // The oldest revision forces major 1 whatever the byte holds.
      {SetupVx::Revision::kOldest, 7, 2, false, false, true},
  };
  for (const auto& c : cases) {
    FakePlatform f;
    SetupVx setup;
    setup.revision = c.revision;
    setup.major = c.major;
    setup.minor = c.minor;
    f.files.AddFile("/work/SETUP.VX", setup.Bytes());
    Platform p = f.platform();
    EchoConfig config(p);
    config.ReadSystemFile();
    ASSERT_EQ(config.error_code, 0);
    EXPECT_EQ(config.layout_v100, c.v100) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(config.layout_v101, c.v101) << int(c.major) << "." << int(c.minor);
    EXPECT_EQ(config.layout_v102, c.v102) << int(c.major) << "." << int(c.minor);
  }
}

// The 60 characters are more than the field holds, so the text must end after 53 instead of
// running into the next field.
TEST_F(SystemFileTest, NetmailDirStopsAtTheFieldWidth) {
  SetupVx setup;
  setup.netmail_dir = std::string(60, 'N');
  fake.files.AddFile("/home/sysop/SETUP.VX", setup.Bytes());
  EXPECT_EQ(Read().netmail_dir, std::string(53, 'N'));
}

// The rules are zone, net and 0-based AKA index, tried in order. Net 281 meets the specific rule
// first and gives index 2 + 1 = 3. With the {2, 0, 1} rule in front, it would get AKA 2 instead.
TEST_F(SystemFileTest, PickAka) {
  SetupVx setup;
  setup.akas = {{1, 100, 1, 0}, {2, 280, 1, 0}, {2, 281, 9, 0}, {3, 30, 1, 0}};
  setup.aka_rules = {{2, 281, 2}, {2, 0, 1}, {3, 40, 0}};
  fake.files.AddFile("/home/sysop/SETUP.VX", setup.Bytes());
  EchoConfig& c = Read();
  ASSERT_EQ(c.error_code, 0);
  EXPECT_EQ(c.PickAka(2, 281), 3);  // first rule, its own net
  EXPECT_EQ(c.PickAka(2, 999), 2);  // net 0 matches every net of the zone
  EXPECT_EQ(c.PickAka(3, 30), 4);   // rule for another net skipped; AKA of the zone
  EXPECT_EQ(c.PickAka(3, 40), 1);   // rule with AKA index 0
  EXPECT_EQ(c.PickAka(1, 5), 1);
  EXPECT_EQ(c.PickAka(4, 1), 1);    // nothing matches
}

// Zone 5 matches neither a rule nor an AKA in a table that is mostly zeros, so the answer falls
// back to 1, the same value a real match on the first AKA gives.
TEST_F(SystemFileTest, MiddleRevisionWithoutAkaOfTheZoneGivesOne) {
  SetupVx setup;
  setup.revision = SetupVx::Revision::kMiddle;
  setup.akas = {{2, 280, 1, 0}};
  fake.files.AddFile("/home/sysop/SETUP.VX", setup.Bytes());
  EchoConfig& c = Read();
  ASSERT_EQ(c.error_code, 0);
  EXPECT_EQ(c.PickAka(2, 280), 1);
  EXPECT_EQ(c.PickAka(5, 1), 1);
}

}  // namespace
}  // namespace vx
