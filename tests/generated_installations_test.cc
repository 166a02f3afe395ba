// The bundled sample and the benchmark's hub: their mailer system files must
// pass what the mailers themselves check, and name folders that exist.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/crc.h"
#include "e2e.h"

namespace vx::e2e {
namespace {

namespace fs = std::filesystem;

std::uint32_t Word32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
         static_cast<std::uint32_t>(b[at + 3]) << 24;
}

/// The NUL-terminated text of a 71-byte path field; empty when it has no NUL.
std::string PathField(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::string text;
  for (std::size_t i = at; i < at + 71; ++i) {
    if (b[i] == 0) return text;
    text += static_cast<char>(b[i]);
  }
  return "";
}

/// A C: path of the installation as a host path below `drive`.
fs::path OnDrive(const std::string& dos, const fs::path& drive) {
  EXPECT_EQ(dos.rfind("C:\\", 0), 0u) << dos;
  std::string rest = dos.substr(3);
  for (char& c : rest)
    if (c == '\\') c = '/';
  return drive / rest;
}

TEST(GeneratedInstallationsTest, MailerFilesAreSignedSealedAndNameRealFolders) {
  const struct {
    const char* tool;
    std::vector<std::string> args;
    std::vector<const char*> files;
  } kTools[] = {{VX_SAMPLE_EXE, {}, {"FD/setup.fd", "IM/fd.sys"}},
                {VX_HUB_EXE, {"--nodes", "20", "--areas", "60"}, {"FD/SETUP.FD", "IM/FD.SYS"}}};
  for (const auto& t : kTools) {
    ScratchDir dir;
    std::vector<std::string> args = {dir / "out"};
    args.insert(args.end(), t.args.begin(), t.args.end());
    const RunResult r = e2e::Run(t.tool, args, dir.path());
    ASSERT_EQ(r.exit_code, 0) << t.tool << r.err;
    const fs::path drive = dir / "out/c";
    for (const char* name : t.files) {
      const std::vector<std::uint8_t> b = ReadFile((drive / name).string());
      ASSERT_EQ(b.size(), 14699u) << t.tool << " " << name;
      EXPECT_EQ(std::string(b.begin(), b.begin() + 5), std::string("JoHo\0", 5)) << name;
      EXPECT_EQ(b[5] | b[6] << 8, 0x0100) << name;
      EXPECT_EQ(Word32(b, 7), Crc32(b.data() + 11, 14695 - 11)) << name;
      EXPECT_EQ(Word32(b, 14695), Crc32(b.data(), 14695)) << name;
      // The system path is the file's own folder; the others must exist.
      const std::string system = PathField(b, 9406);
      EXPECT_EQ(fs::canonical(OnDrive(system, drive)), fs::canonical((drive / name).parent_path()))
          << name;
      for (std::size_t at : {9477u, 8311u}) {
        const std::string path = PathField(b, at);
        ASSERT_FALSE(path.empty()) << name << " field at " << at;
        EXPECT_TRUE(fs::is_directory(OnDrive(path, drive))) << name << " " << path;
      }
      EXPECT_EQ(PathField(b, 9477), "C:\\NETMAIL\\") << "the netmail folder of SETUP.VX";
    }
  }
}

}  // namespace
}  // namespace vx::e2e
