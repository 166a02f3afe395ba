/*
 * Puts node files, indexes and SETUP.VX into the fixture's in-memory files, dumps them and checks
 * the printed lines. Sample gives one node with its fields filled in and one removed entry; the
 * tests shrink, extend, cut or mis-index it to reach the other cases. Changes to a NodeFile have
 * to be made before AddTo, which turns it into files. Warnings are compared as whole lists, so
 * their order matters and an extra one fails the test.
 */
#include <gtest/gtest.h>

#include "testing/node_file_writer.h"
#include "testing/setup_vx_writer.h"
#include "vxdump/dump_fixture.h"

namespace vx::dump {
namespace {

using testing::GroupBits;
using testing::NodeFile;
using testing::NodeIndexSpec;
using testing::NodeSpec;
using testing::SetupVx;

NodeFile Sample() {
  NodeSpec hub;
  hub.address = {2, 280, 1, 0};
  hub.sysop_name = "Hub Sysop";
  hub.password = "SECRET";
  hub.groups_read_write = GroupBits("ABZ");
  hub.groups_read_only = GroupBits("C");
  // Bits 0x0001 and 0x0040, expected back as two option names.
  hub.options = 0x0041;
  hub.compression = 1;
  hub.archive_status = 0x0202;
  hub.route_via = {2, 280, 9, 0};
  hub.area_mgr_status = 0x0002;
  hub.extension_mode = 2;
  hub.days_to_keep = 14;
  NodeSpec point;
  point.address = {2, 280, 100, 3};
  point.sysop_name = "Point User";
  // 0xFFFF marks a removed entry. The 7 below is past the named extension modes, so it has to
  // print as a bare number.
  point.archive_status = 0xFFFF;
  point.extension_mode = 7;
  NodeFile file;
  file.nodes = {hub, point};
  return file;
}

class NodeFileDumpTest : public DumpTest {
 protected:
  void AddSetup(std::uint8_t major, std::uint8_t minor) {
    SetupVx vx;
    vx.major = major;
    vx.minor = minor;
    // Slot 1 matches hub.compression, so the dump can print this name after the number.
    vx.compression_names[1] = "ZIP";
    Add("SETUP.VX", vx.Bytes());
  }
};

TEST_F(NodeFileDumpTest, PrintsEveryFieldButThePassword) {
  const NodeFile file = Sample();
  file.AddTo(files, kDir);
  // Version 1.10 goes with 96-byte records, so node 2 starts at offset 96.
  AddSetup(1, 10);
  const Printed p = Dump("NODEFILE.VX");
  EXPECT_EQ(p.Value("record length"), "96 (SETUP.VX beside it: version 1.10)");
  EXPECT_EQ(p.Value("nodes"), "2");

  const NodeSpec& hub = file.nodes[0];
  const Printed first = p.Section("node 1 at offset 0");
  EXPECT_EQ(first.Value("address"), AddressText(hub.address));
  EXPECT_EQ(first.Value("sysop"), InQuotes(hub.sysop_name));
  EXPECT_EQ(first.Value("password"), "set");
  EXPECT_EQ(first.Value("groups read/write"), "ABZ");
  EXPECT_EQ(first.Value("groups read only"), "C");
  EXPECT_EQ(first.Value("options"), "0x0041 (remote maintenance, check password)");
  EXPECT_EQ(first.Value("compression"), "1 (" + InQuotes("ZIP") + ")");
  EXPECT_EQ(first.Value("archive status"), "0x0202 (crash, hold)");
  EXPECT_EQ(first.Value("route via"), AddressText(hub.route_via));
  EXPECT_EQ(first.Value("AreaMgr status"), "0x0002 (crash)");
  EXPECT_EQ(first.Value("extension mode"), "2 (0-Z)");
  EXPECT_EQ(first.Value("days to keep"), std::to_string(hub.days_to_keep));
  // Searches the whole output and not just the password line, so the text turning up under another
  // label fails too.
  for (const std::string& line : p.lines)
    EXPECT_EQ(line.find(hub.password), std::string::npos) << line;

  const Printed second = p.Section("node 2 at offset 96 (removed entry)");
  EXPECT_EQ(second.Value("address"), AddressText(file.nodes[1].address));
  EXPECT_EQ(second.Value("password"), "not set");
  EXPECT_EQ(second.Value("groups read/write"), "none");
  EXPECT_EQ(second.Value("archive status"), "0xFFFF (removed entry)");
  // Sample sets no route for this node; a route with zone 0 prints as "none".
  EXPECT_EQ(second.Value("route via"), "none");
  EXPECT_EQ(second.Value("extension mode"), "7");
}

TEST_F(NodeFileDumpTest, RecordLengthFollowsTheVersionOrTheSize) {
  const struct {
    std::size_t record_length;
    std::optional<std::pair<int, int>> setup;
    const char* expected;
  } kCases[] = {
      {90, std::pair(1, 0), "90 (SETUP.VX beside it: version 1.00)"},
      {96, std::pair(1, 2), "96 (SETUP.VX beside it: version 1.02)"},
      {90, std::nullopt, "90 (by the file's size; no SETUP.VX beside it)"},
      {96, std::nullopt, "96 (by the file's size; no SETUP.VX beside it)"},
  };
  for (const auto& c : kCases) {
    files = testing::MemoryFileSystem();
    NodeFile file = Sample();
    // One record makes a file of 90 or 96 bytes, so in the rows without SETUP.VX the size can
    // settle the length by itself.
    file.nodes.resize(1);
    file.record_length = c.record_length;
    file.AddTo(files, kDir);
    if (c.setup)
      AddSetup(static_cast<std::uint8_t>(c.setup->first),
               static_cast<std::uint8_t>(c.setup->second));
    const Printed p = Dump("NODEFILE.VX");
    EXPECT_EQ(p.Value("record length"), c.expected);
    const Printed node = p.Section("node 1 at offset 0");
    EXPECT_EQ(node.Value("route via"), AddressText(file.nodes[0].route_via)) << c.expected;
    // The 90-byte layout has no such field, so the line has to be missing, not zero.
    EXPECT_EQ(node.Value("days to keep").has_value(), c.record_length == 96) << c.expected;
    EXPECT_TRUE(p.Warnings().empty()) << c.expected;
  }
}

TEST_F(NodeFileDumpTest, ChecksTheIndexBesideIt) {
  NodeFile file = Sample();
  NodeSpec third;
  third.address = {21, 1, 5, 0};
  file.nodes.push_back(third);
  // Three entries, at offsets 0, 96 and 192. The next lines spoil the second and third and add a
  // fourth.
  std::vector<NodeIndexSpec> entries = file.IndexEntries();
  entries[1].offset = 50;                     // inside node 1
  entries[2].address = {21, 1, 6, 0};         // the record holds 21:1/5
  entries.push_back(file.IndexEntries()[0]);  // node 1 a second time
  file.index = entries;
  file.AddTo(files, kDir);
  const Printed p = Dump("NODEFILE.VX");
  // 4 entries of 12 bytes make the 48 in the heading.
  const Printed index = p.Section(std::string("index ") + kDir + "NODEFILE.VXX (48 bytes)");
  EXPECT_EQ(index.Value("entry 1"), AddressText(file.nodes[0].address) + ", offset 0, node 1 ok");
  EXPECT_EQ(index.Value("entry 3"), "21:1/6.0, offset 192, node 3 differs");
  // In the order PrintIndex writes them: entry by entry, and for entry 4 the same record before
  // the same address.
  const std::vector<std::string> expected = {
      "entry 2: offset 50 is not the start of a node record",
      "entry 3: the record there is " + AddressText(third.address),
      "entry 4: the same record as entry 1",
      "entry 4: the same address as entry 1, which the lookup finds first",
  };
  // Node 2 is a removed entry, so it needs no index entry; node 3 has one.
  EXPECT_EQ(p.Warnings(), expected);
}

TEST_F(NodeFileDumpTest, IndexAloneAndDamagedFiles) {
  NodeFile file = Sample();
  // Keeps node 1 whole and 40 of the 96 bytes of node 2.
  file.cut_at = 96 + 40;
  file.AddTo(files, kDir);
  std::vector<std::uint8_t> index = file.IndexBytes();
  // One byte after 2 whole entries, 25 in all. The index is added after AddTo so that this one is
  // dumped.
  index.push_back(0x55);
  Add("NODEFILE.VXX", index);

  // Dumped by itself, the index has no records to check against, so the text ends at the offset
  // with no node number.
  Printed p = Dump("NODEFILE.VXX");
  EXPECT_EQ(p.Value("entry 2"), AddressText(file.nodes[1].address) + ", offset 96");
  EXPECT_EQ(p.Warnings(), std::vector<std::string>{"a partial entry at the end: 1 of 12 bytes"});

  p = Dump("NODEFILE.VX");
  // The status that marks node 2 as removed lies past the cut and reads as zero, so the heading no
  // longer says "(removed entry)".
  const Printed second = p.Section("node 2 at offset 96");
  EXPECT_EQ(second.Value("sysop"), InQuotes(file.nodes[1].sysop_name));
  EXPECT_EQ(second.Value("archive status"), "0x0000");  // past the cut
  const std::vector<std::string> expected = {
      "record cut short: 40 of 96 bytes, the rest read as zeros",
      "a partial entry at the end: 1 of 12 bytes"};
  EXPECT_EQ(p.Warnings(), expected);
}

}  // namespace
}  // namespace vx::dump
