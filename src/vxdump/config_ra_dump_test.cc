/*
 * Dumps CONFIG.RA files built by the test writer, one longer and one shorter than the converter
 * needs, and looks up the labelled values in the output.
 */
#include <gtest/gtest.h>

#include "testing/config_ra_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

class ConfigRaDumpTest : public DumpTest {};

TEST_F(ConfigRaDumpTest, PrintsVersionAndAddressTable) {
  const struct {
    std::uint8_t major, minor;
    const char* version;
    const char* layout;
  } kCases[] = {
      {2, 2, "2.02", "2.x, 224-byte records"},
      {1, 11, "1.11", "1.x, 128-byte records"},
  };
  for (const auto& c : kCases) {
    testing::ConfigRa config;
    config.major = c.major;
    config.minor = c.minor;
    config.addresses = {{2, 280, 1, 0}, {0, 0, 0, 0}, {21, 1, 100, 3}};
    // More than the 1458 bytes needed: surplus bytes must not cause a warning.
    config.size = 4000;
    Add("CONFIG.RA", config.Bytes());
    const Printed p = Dump("CONFIG.RA");
    EXPECT_EQ(p.Value("version"), c.version);
    EXPECT_EQ(p.Value("MESSAGES.RA layout"), c.layout);
    const Printed table = p.Section("addresses");
    // Three addresses are set, yet all ten slots are listed, the unused ones marked.
    ASSERT_EQ(table.lines.size(), 10u);
    EXPECT_EQ(table.Value("address 0"), AddressText(config.addresses[0]));
    EXPECT_EQ(table.Value("address 1"), "0:0/0.0 (unused)");
    EXPECT_EQ(table.Value("address 2"), AddressText(config.addresses[2]));
    EXPECT_EQ(table.Value("address 9"), "0:0/0.0 (unused)");
    EXPECT_TRUE(p.Warnings().empty());
  }
}

TEST_F(ConfigRaDumpTest, ShortFileReadsAsZeros) {
  testing::ConfigRa config;
  config.addresses = {{2, 280, 1, 0}, {2, 280, 2, 0}};
  // That is 1190 bytes: the table starts at 1178 with 8 bytes an address. The second keeps its
  // zone and net, 2:280, while node and point read as zeros, giving "2:280/0.0", which is not
  // marked unused because it is not all zero.
  config.size = 1178 + 8 + 4;  // the second address only half there
  Add("CONFIG.RA", config.Bytes());
  const Printed p = Dump("CONFIG.RA");
  EXPECT_EQ(
      p.Warnings(),
      std::vector<std::string>{
          "shorter than the 1458 bytes the converter reads: the missing bytes read as zeros"});
  EXPECT_EQ(p.Section("addresses").Value("address 0"), AddressText(config.addresses[0]));
  EXPECT_EQ(p.Section("addresses").Value("address 1"), "2:280/0.0");
}

}  // namespace
}  // namespace vx::dump
