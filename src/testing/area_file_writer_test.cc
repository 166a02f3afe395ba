/*
 * Checks the bytes an area file writer produces, reading them back low byte first at offsets given
 * as plain numbers. The first test follows one record field by field, the second a whole file with
 * its header, link slots and index. The last one uses settings that make the header and index
 * disagree with the records, or cut the file short.
 */
#include "testing/area_file_writer.h"

#include <gtest/gtest.h>

#include "common/crc.h"

namespace vx::testing {
namespace {

// Offsets are written out here as numbers so that a slip in the shared
// layout definitions shows.
std::uint32_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Low byte first: 0x34, 0x12 gives 0x1234. at() throws past the end, so a short buffer fails the
  // test.
  return b.at(at) | b.at(at + 1) << 8;
}
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}
std::string Text(const std::vector<std::uint8_t>& b, std::size_t at, std::size_t n) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
}

TEST(AreaFileWriterTest, RecordFieldsAtTheirOffsets) {
  AreaSpec a;
  a.tag = "ECHO";
  a.description = "Desc";
  a.path = "C:\\MSG\\";
  // Ten characters more than the field keeps; the check at 163 expects 60 of them and a closing
  // zero.
  a.origin = std::string(70, 'o');
  a.board = 0x1234;
  a.group = 'Q';
  a.options = 0x1014;
  a.origin_number = 3;
  a.aka = 4;
  a.count_limit = 0xABCD;
  a.age_limit = 5;
  a.received_age_limit = 6;
  a.area_kind = 2;
  a.storage_kind = 3;
  a.options2 = 0x04;
  std::vector<std::uint8_t> r = AreaRecordBytes(a, 244);
  ASSERT_EQ(r.size(), 244u);
  // The explicit length keeps the zero byte in the comparison; the bare literal would end before
  // it.
  EXPECT_EQ(Text(r, 0, 5), std::string("ECHO\0", 5));
  EXPECT_EQ(Text(r, 51, 4), "Desc");
  EXPECT_EQ(Text(r, 112, 7), "C:\\MSG\\");
  EXPECT_EQ(Text(r, 163, 61), std::string(60, 'o') + '\0');
  EXPECT_EQ(U16(r, 224), 0x1234u);
  EXPECT_EQ(r[226], 'Q');
  EXPECT_EQ(U16(r, 227), 0x1014u);
  EXPECT_EQ(r[229], 3);
  EXPECT_EQ(r[230], 4);
  EXPECT_EQ(U16(r, 235), 0xABCDu);
  EXPECT_EQ(r[237], 5);
  EXPECT_EQ(r[239], 6);
  EXPECT_EQ(r[241], 2);
  EXPECT_EQ(r[242], 3);
  EXPECT_EQ(r[243], 4);
  // The shorter record lacks just the bytes at 242 and 243, storage_kind and options2.
  std::vector<std::uint8_t> old = AreaRecordBytes(a, 242);
  EXPECT_EQ(old, std::vector<std::uint8_t>(r.begin(), r.begin() + 242));
}

TEST(AreaFileWriterTest, HeaderBlocksAndIndex) {
  AreaFile f;
  f.link_slots = 2;
  AreaSpec one, two;
  one.tag = "one";
  one.links = {{2, 280, 1, 0}, {2, 280, 2, 7}, {3, 3, 3, 3}};  // the third has no slot
  two.tag = "TWO";
  two.number = 77;
  f.areas = {one, two};
  std::vector<std::uint8_t> b = f.Bytes();
  // Each area takes its 244-byte record and two link slots of 9 bytes: 6 + 2 * 262 = 530.
  ASSERT_EQ(b.size(), 6u + 2 * (244 + 18));
  EXPECT_EQ(U16(b, 0), 6u);
  EXPECT_EQ(U16(b, 2), 244u);
  EXPECT_EQ(U16(b, 4), 2u);
  EXPECT_EQ(Text(b, 6, 3), "one");
  // The first slot follows the first record at 6 + 244 = 250, the second is at 259, and the next
  // area starts at 268.
  EXPECT_EQ(U16(b, 250), 2u);
  EXPECT_EQ(U16(b, 250 + 2), 280u);
  EXPECT_EQ(U16(b, 259 + 4), 2u);
  EXPECT_EQ(U16(b, 259 + 6), 7u);
  EXPECT_EQ(Text(b, 268, 3), "TWO");
  EXPECT_EQ(f.RecordOffset(1), 268u);

  std::vector<std::uint8_t> index = f.IndexBytes();
  ASSERT_EQ(index.size(), 20u);
  // The tag is "one", but the index holds the checksum of its upper-case form.
  EXPECT_EQ(U32(index, 0), UpperCrc32("ONE"));
  EXPECT_EQ(U16(index, 4), 1u);
  EXPECT_EQ(U32(index, 6), 6u);
  EXPECT_EQ(U16(index, 14), 77u);
  EXPECT_EQ(U32(index, 16), 268u);
}

TEST(AreaFileWriterTest, DamageKnobs) {
  AreaFile f;
  f.record_length = 242;
  f.first_block = 10;
  f.stated_record_length = 60000;
  f.stated_link_slots = 9999;
  f.areas.resize(3);
  f.cut_at = 100;
  f.index = std::vector<AreaIndexSpec>{{1, 2, 0xFFFFFFF0u}};
  std::vector<std::uint8_t> b = f.Bytes();
  EXPECT_EQ(b.size(), 100u);
  EXPECT_EQ(U16(b, 0), 10u);
  EXPECT_EQ(U16(b, 2), 60000u);
  EXPECT_EQ(U16(b, 4), 9999u);
  std::vector<std::uint8_t> index = f.IndexBytes();
  ASSERT_EQ(index.size(), 10u);
  EXPECT_EQ(U32(index, 6), 0xFFFFFFF0u);
  // Offsets follow the real record length of 242, not the stated 60000: 10 + 484 = 494.
  EXPECT_EQ(f.IndexEntries().at(2).offset, 10u + 2 * 242);
}

}  // namespace
}  // namespace vx::testing
