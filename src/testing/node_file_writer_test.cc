/*
 * Checks the node file writer byte by byte. The first test fills the fields of one record and
 * reads them back at literal offsets, then compares a shorter record with it. The second builds a
 * two-node file, checks sizes and index entries, then sets both kinds of damage on the same object
 * and builds again.
 */
#include "testing/node_file_writer.h"

#include <gtest/gtest.h>

namespace vx::testing {
namespace {

// Offsets are written out here as numbers so that a slip in the shared
// layout definitions shows.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Low byte first; at() throws when a record is too short instead of reading past its end.
  return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

TEST(NodeFileWriterTest, RecordFieldsAtTheirOffsets) {
  NodeSpec n;
  n.address = {2, 280, 100, -1};
  n.sysop_name = "Hanna";
  // Longer than the 26-byte field at 44 to 69, so 25 characters and a NUL must remain.
  n.password = std::string(30, 'p');
  n.groups_read_write = GroupBits("ACZ");
  n.options = 0x0150;
  n.compression = 7;
  n.archive_status = 0x0200;
  n.route_via = {2, 280, 1, 0};
  n.groups_read_only = GroupBits("B");
  n.area_mgr_status = 0x0002;
  n.extension_mode = 2;
  n.days_to_keep = 30;
  std::vector<std::uint8_t> r = NodeRecordBytes(n, 96);
  ASSERT_EQ(r.size(), 96u);
  EXPECT_EQ(U16(r, 0), 2u);
  EXPECT_EQ(U16(r, 4), 100u);
  EXPECT_EQ(U16(r, 6), 0xFFFFu);
  // The explicit length 6 keeps the NUL in the expected string.
  EXPECT_EQ(std::string(r.begin() + 8, r.begin() + 14), std::string("Hanna\0", 6));
  EXPECT_EQ(std::string(r.begin() + 44, r.begin() + 70), std::string(25, 'p') + '\0');
  EXPECT_EQ(U32(r, 70), 0x02000005u);
  EXPECT_EQ(U16(r, 74), 0x0150u);
  EXPECT_EQ(r[76], 7);
  EXPECT_EQ(U16(r, 77), 0x0200u);
  EXPECT_EQ(U16(r, 81), 280u);
  EXPECT_EQ(U32(r, 87), 2u);
  EXPECT_EQ(U16(r, 91), 2u);
  EXPECT_EQ(r[93], 2);
  EXPECT_EQ(U16(r, 94), 30u);
  // The 90-byte record ends inside the four-byte group set at 87 to 90, whose first three bytes
  // must still be written.
  EXPECT_EQ(NodeRecordBytes(n, 90), std::vector<std::uint8_t>(r.begin(), r.begin() + 90));
}

TEST(NodeFileWriterTest, RecordsAndIndex) {
  NodeFile f;
  f.first_record = 4;
  f.record_length = 90;
  f.nodes.resize(2);
  f.nodes[1].address = {1, 2, 3, 4};
  EXPECT_EQ(f.Bytes().size(), 4u + 180);
  std::vector<std::uint8_t> index = f.IndexBytes();
  ASSERT_EQ(index.size(), 24u);
  // Entries are 12 bytes long, so the second starts at 12, with its address first and its record
  // offset, 4 + 90, at 20.
  EXPECT_EQ(U16(index, 12), 1u);
  EXPECT_EQ(U16(index, 18), 4u);
  EXPECT_EQ(U32(index, 20), 94u);
  f.cut_at = 10;
  f.index = std::vector<NodeIndexSpec>{{{9, 9, 9, 9}, 123456}};
  EXPECT_EQ(f.Bytes().size(), 10u);
  index = f.IndexBytes();
  ASSERT_EQ(index.size(), 12u);
  EXPECT_EQ(U32(index, 8), 123456u);
}

}  // namespace
}  // namespace vx::testing
