#include "platform/path_mapping.h"

#include <gtest/gtest.h>

#include <map>

namespace vx {
namespace {

TEST(ExpandPathTest, FoldsAndMakesAbsolute) {
  const std::string cwd = "/home/op/vx";
  struct Case {
    std::string path, want;
  } cases[] = {
      {"", "/home/op/vx"},
      {".", "/home/op/vx"},
      {"SETUP.VX", "/home/op/vx/SETUP.VX"},
      {"..\\ra\\Config.RA", "/home/op/ra/Config.RA"},
      {"sub/./x/../y", "/home/op/vx/sub/y"},
      {"out\\", "/home/op/vx/out/"},
      {"\\etc\\x", "/etc/x"},
      {"/../../x", "/x"},
      {"/", "/"},
      {"c:\\vx\\..\\Ra\\", "C:\\Ra\\"},
      {"c:/vx/./setup.vx", "C:\\vx\\setup.vx"},
      {"d:", "D:\\"},
      {"D:\\..\\..", "D:\\"},
      {"e:msg", "E:\\msg"},
      {"C:\\VX\\\\AREA", "C:\\VX\\AREA"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExpandPath(c.path, cwd), c.want) << c.path;
}

TEST(ExpandPathTest, DoesNotCutLongPaths) {
  std::string deep = "/opt/" + std::string(120, 'd');
  EXPECT_EQ(ExpandPath("VX2RA.CTL", deep), deep + "/VX2RA.CTL");
}

class MapToHostTest : public ::testing::Test {
 protected:
  int Map(std::string_view path, std::string* host) {
    auto drives = [](char letter) -> std::optional<std::string> {
      if (letter == 'C') return "/dos/c/";
      if (letter == 'D') return "rel";
      return std::nullopt;
    };
    auto lister = [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
      ++listings;
      auto it = tree.find(dir);
      if (it == tree.end()) return std::nullopt;
      return it->second;
    };
    return MapToHost(path, "/home/op", drives, lister, host);
  }

  std::map<std::string, std::vector<std::string>> tree = {
      {"/", {"home", "dos"}},
      {"/dos", {"c"}},
      // Listed out of order on purpose: the byte order decides.
      {"/dos/c", {"vx", "Ra", "VX", "vX"}},
      {"/dos/c/VX", {"readme", "Setup.Vx", "ReadMe", "AREAFILE.VX"}},
      {"/home/op", {"Work"}},
      {"/home/op/rel", {"MSG"}},
  };
  int listings = 0;
};

TEST_F(MapToHostTest, MapsDrivesAndFindsNamesInAnyCase) {
  struct Case {
    std::string path, want;
  } cases[] = {
      {"C:\\vx", "/dos/c/vx"},                     // exact match first
      {"c:\\Vx\\setup.vx", "/dos/c/VX/Setup.Vx"},  // else the first in byte order
      {"C:/VX/README", "/dos/c/VX/ReadMe"},
      {"C:\\VX\\NewFile.Txt", "/dos/c/VX/NewFile.Txt"},  // new names keep their case
      {"C:\\NoDir\\A.b", "/dos/c/NoDir/A.b"},
      {"C:\\..\\..\\etc\\passwd", "/dos/c/etc/passwd"},  // no way above the drive
      {"C:", "/dos/c"},
      {"D:\\msg\\1.msg", "/home/op/rel/MSG/1.msg"},  // a relative drive directory
      {"work\\x", "/home/op/Work/x"},
      {"..\\x", "/home/x"},
      {"/DOS/C/vx/../vX", "/dos/c/vX"},
      {"", "/home/op"},
      {std::string("C:\\VX\0junk", 10), "/dos/c/VX"},  // DOS stops at the NUL
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(Map(c.path, &host), 0) << c.path;
    EXPECT_EQ(host, c.want) << c.path;
  }
}

TEST_F(MapToHostTest, AnUnknownDriveIsAMissingPath) {
  std::string host = "untouched";
  EXPECT_EQ(Map("Q:\\X", &host), 3);
  EXPECT_EQ(host, "untouched");
}

TEST_F(MapToHostTest, AnExistingExactNameNeedsNoListing) {
  auto drives = [](char) -> std::optional<std::string> { return "/dos/c"; };
  auto lister = [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
    ++listings;
    return tree.at(dir);
  };
  auto exists = [](const std::string& path) { return path == "/dos/c/VX"; };
  std::string host;
  EXPECT_EQ(MapToHost("C:\\VX\\setup.vx", "/", drives, lister, exists, &host), 0);
  EXPECT_EQ(host, "/dos/c/VX/Setup.Vx");
  EXPECT_EQ(listings, 1);
}

TEST(NameCaseTest, ComparesAsciiLettersOnly) {
  EXPECT_TRUE(SameNameIgnoringCase("Setup.VX", "SETUP.vx"));
  EXPECT_FALSE(SameNameIgnoringCase("\x84", "\x8E"));  // accented letters stay apart
  EXPECT_FALSE(SameNameIgnoringCase("a", "ab"));
  EXPECT_TRUE(EndsWithIgnoringCase("00001.msg", ".MSG"));
  EXPECT_FALSE(EndsWithIgnoringCase("MSG", ".MSG"));
  EXPECT_TRUE(EndsWithIgnoringCase("anything", ""));
}

}  // namespace
}  // namespace vx
