#include "platform/path_mapping.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Names on disk in UTF-8 (as unzip, mtools or a vfat mount write them), one
// in raw code page 437 (as a DOS copy may leave it), and a directory that
// may be searched but not listed.
class HostNamesTest : public ::testing::Test {
 protected:
  int Map(std::string_view path, std::string* host,
          NewNameCase new_case = NewNameCase::kAsWritten) {
    auto drives = [](char) -> std::optional<std::string> { return "/c"; };
    auto lister = [this](const std::string& dir) -> std::optional<std::vector<std::string>> {
      if (dir == "/c/home") return std::nullopt;  // mode 711
      auto it = tree.find(dir);
      if (it == tree.end()) return std::nullopt;
      return it->second;
    };
    auto exists = [this](const std::string& path) {
      std::size_t slash = path.find_last_of('/');
      std::string dir = slash == 0 ? "/" : path.substr(0, slash), name = path.substr(slash + 1);
      auto it = tree.find(dir);
      return it != tree.end() &&
             std::find(it->second.begin(), it->second.end(), name) != it->second.end();
    };
    return MapToHost(path, "/", drives, lister, exists, host, new_case);
  }

  std::map<std::string, std::vector<std::string>> tree = {
      {"/", {"c"}},
      {"/c", {"NETM\xC3\x84IL", "Gr\xC3\xBC\xC3\x9F" "e", "raw\x8E", "home", "VX"}},
      {"/c/NETM\xC3\x84IL", {"1.MSG"}},
      {"/c/home", {"c", "MAIL", "Mixed"}},
      {"/c/home/c", {"vx"}},
      {"/c/VX", {"Setup.Vx"}},
  };
};

TEST_F(HostNamesTest, DosBytesAreCodePage437AndNamesAreFoundInUtf8) {
  struct Case {
    std::string path, want;
  } cases[] = {
      {"C:\\NETM\x8EIL\\1.MSG", "/c/NETM\xC3\x84IL/1.MSG"},    // Ä as the DOS byte
      {"C:\\netm\x84il", "/c/NETM\xC3\x84IL"},                 // ä folds with Ä
      {"C:\\NETM\xC3\x84IL", "/c/NETM\xC3\x84IL"},             // UTF-8 as written
      {"C:\\netm\xC3\xA4il", "/c/NETM\xC3\x84IL"},             // UTF-8 in the other case
      {"C:\\GR\x9A\xE1" "E", "/c/Gr\xC3\xBC\xC3\x9F" "e"},     // Ü folds with ü, ß stays
      {"C:\\raw\x8E", "/c/raw\x8E"},                           // raw bytes on disk, exact
      {"C:\\RAW\x84", "/c/raw\x8E"},                           // and regardless of case
      {"C:\\NETM\x8EIL\\NEU\x8E.MSG", "/c/NETM\xC3\x84IL/NEU\xC3\x84.MSG"},  // new: UTF-8
      {"C:\\NEW\x8E\\X", "/c/NEW\xC3\x84/X"},                  // new folders too
      {"C:\\new\xC3\xA4", "/c/new\xC3\xA4"},                   // new, UTF-8 already
      {"C:\\VX\\SETUP.VX", "/c/VX/Setup.Vx"},                  // ASCII as before
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(Map(c.path, &host), 0) << c.path;
    EXPECT_EQ(host, c.want) << c.path;
  }
}

TEST_F(HostNamesTest, AnUnlistableDirectoryAnswersForTheUsualSpellings) {
  struct Case {
    std::string path, want;
  } cases[] = {
      {"C:\\home\\c\\vx", "/c/home/c/vx"},        // as written
      {"C:\\HOME\\C\\VX", "/c/home/c/vx"},        // upper-cased as the programs do: lower case
      {"C:\\home\\mail", "/c/home/MAIL"},         // upper case
      {"C:\\home\\Mixed", "/c/home/Mixed"},       // exact
      {"C:\\HOME\\MIXED", "/c/home/MIXED"},       // no listing to find it in
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(Map(c.path, &host), 0) << c.path;
    EXPECT_EQ(host, c.want) << c.path;
  }
}

TEST_F(HostNamesTest, LowerCaseNewNamesLeaveExistingNamesAlone) {
  struct Case {
    std::string path, want;
  } cases[] = {
      {"C:\\VX\\1.MSG", "/c/VX/1.msg"},
      {"C:\\VX\\FDRESCAN.NOW", "/c/VX/fdrescan.now"},
      {"C:\\VX\\SETUP.VX", "/c/VX/Setup.Vx"},
      {"C:\\vx\\NEW\\FOLDER.FD", "/c/VX/new/folder.fd"},
      {"C:\\NETM\x8EIL\\\x8E.MSG", "/c/NETM\xC3\x84IL/\xC3\xA4.msg"},
      {"C:\\NETM\x8EIL\\1.MSG", "/c/NETM\xC3\x84IL/1.MSG"},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(Map(c.path, &host, NewNameCase::kLower), 0) << c.path;
    EXPECT_EQ(host, c.want) << c.path;
  }
}

TEST(NameCaseTest, DoscaseValues) {
  struct Case {
    std::optional<std::string> value;
    NewNameCase want;
  } cases[] = {
      {std::nullopt, NewNameCase::kAsWritten}, {"", NewNameCase::kAsWritten},
      {"lower", NewNameCase::kLower},          {"LOWER", NewNameCase::kLower},
      {"Lower", NewNameCase::kLower},          {"upper", NewNameCase::kAsWritten},
      {"lower ", NewNameCase::kAsWritten},     {"lowercase", NewNameCase::kAsWritten},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewNameCaseFrom(c.value), c.want) << c.value.value_or("<unset>");
}

TEST(NameCaseTest, FoldsAsciiAndLatin1Letters) {
  struct Case {
    std::string name, lower, upper;
  } cases[] = {
      {"Setup.VX", "setup.vx", "SETUP.VX"},
      {"\x8E", "\xC3\xA4", "\xC3\x84"},                     // code page 437 Ä
      {"\x84\x94\x81", "\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"},  // äöü
      {"\x90\x82", "\xC3\xA9\xC3\xA9", "\xC3\x89\xC3\x89"},  // É é
      {"\xC3\x85", "\xC3\xA5", "\xC3\x85"},                 // Å in UTF-8
      {"\xE1", "\xC3\x9F", "\xC3\x9F"},                     // ß has no upper case here
      {"\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7", "\xC3\x97\xC3\xB7"},  // × ÷ are no letters
      {"\x98", "\xC3\xBF", "\xC3\xBF"},                     // ÿ: its upper case is not Latin-1
      {"\xCE\xA3\xCF\x83", "\xCE\xA3\xCF\x83", "\xCE\xA3\xCF\x83"},  // Greek stays
      {"\xC9", "\xE2\x95\x94", "\xE2\x95\x94"},             // a box corner, not É
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FoldName(c.name), c.lower) << c.name;
    EXPECT_EQ(UpperName(c.name), c.upper) << c.name;
  }
}

TEST(NameCaseTest, TellsUtf8FromCodePage437) {
  struct Case {
    std::string name;
    bool utf8;
  } cases[] = {
      {"", true},
      {"PLAIN.TXT", true},
      {"NETM\xC3\x84IL", true},
      {"\xE2\x82\xAC", true},          // €
      {"\xF0\x9F\x93\xAC", true},      // a four-byte character
      {"NETM\x8EIL", false},
      {"\xC3", false},                 // cut short
      {"\xC3" "A", false},
      {"\xC0\xAF", false},             // overlong
      {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},         // a surrogate
      {"\xF4\x90\x80\x80", false},     // past U+10FFFF
      {"\xFF", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUtf8(c.name), c.utf8) << c.name;
    EXPECT_EQ(HostName(c.name) == c.name, c.utf8) << c.name;
  }
  EXPECT_EQ(HostName("NETM\x8EIL"), "NETM\xC3\x84IL");
  EXPECT_EQ(HostName("\x01\x7F\xFF"), "\x01\x7F\xC2\xA0");  // low bytes are no glyphs in names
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
