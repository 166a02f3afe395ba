#include <gtest/gtest.h>

#include <random>

#include "vxdump/dump_fixture.h"
#include "vxdump/dump_format.h"

namespace vx::dump {
namespace {

/// Contents no writer would make: empty, tiny, all ones, random, of sizes
/// around the records of every format.
std::vector<std::vector<std::uint8_t>> Garbage() {
  std::mt19937 rng(20261222);
  std::vector<std::vector<std::uint8_t>> out = {
      {}, {0x01}, std::vector<std::uint8_t>(7, 0xFF), std::vector<std::uint8_t>(5000, 0xFF)};
  for (std::size_t size : {5u, 100u, 191u, 300u, 1500u, 5605u, 15000u}) {
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    out.push_back(bytes);
  }
  return out;
}

class DamagedFilesTest : public DumpTest {};

TEST_F(DamagedFilesTest, EveryFormatPrintsAnyBytes) {
  const std::vector<std::vector<std::uint8_t>> garbage = Garbage();
  std::istringstream names(FormatNames());
  for (std::string name; names >> name;) {
    for (std::size_t g = 0; g < garbage.size(); ++g) {
      // The files read beside the dumped one are damaged as well.
      for (const char* beside : {"AREAFILE.VXX", "NODEFILE.VXX", "SETUP.VX", "CONFIG.RA"})
        Add(beside, garbage[(g + 3) % garbage.size()]);
      Add("DAMAGED", garbage[g]);
      ASSERT_EQ(Run({"--format=" + name, std::string(kDir) + "DAMAGED"}), kExitPrinted)
          << name << " " << g;
      ASSERT_FALSE(printed.lines.empty());
      EXPECT_EQ(printed.lines[0].rfind(std::string(kDir) + "DAMAGED (", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace vx::dump
