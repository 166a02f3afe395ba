/*
 * Sends built area files through AreaPass and checks which blocks come out, with their tags, slot
 * counts and links to kNode. Most tests go through the helper Pass, which opens the bytes as a
 * memory file, reads the header, runs the wanted number of passes and returns the blocks of the
 * last one. Two passes show that a rewind yields the full list again. Damaged files are made by
 * stating header values or a cut that disagree with the contents. The header is read by ReadHeader
 * throughout, so the blocks arrive through Fill.
 */
#include "notify/area_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/area_file.h"
#include "testing/area_file_writer.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::AreaFile;
using testing::AreaSpec;

const FidoAddress kNode{2, 280, 100, 0};

// Holds copies, because the views in an AreaBlock point into a buffer that later reads may move.
struct Seen {
  std::string tag;
  std::size_t slots;
  bool links;
};

/// Every block of one pass over `bytes` as AREAFILE.VX.
std::vector<Seen> Pass(const std::vector<std::uint8_t>& bytes, int passes = 1) {
  testing::MemoryFileSystem files;
  files.AddFile("/work/AREAFILE.VX", bytes);
  std::unique_ptr<File> file;
  EXPECT_EQ(files.Open("AREAFILE.VX", OpenMode::kRead, &file), 0);
  std::vector<std::uint8_t> buffer;
  AreaPass pass(std::move(file), buffer);
  pass.ReadHeader();
  std::vector<Seen> seen;
  for (int p = 0; p < passes; ++p) {
    // Only the last pass is returned, so a rewind that lost or repeated blocks would show in the
    // result.
    seen.clear();
    pass.Start();
    AreaBlock block;
    while (pass.Next(&block))
      seen.push_back({block.record.Text(area_record::kTag), block.SlotCount(),
                      block.Links(ToSlotAddress(kNode))});
  }
  pass.Close();
  return seen;
}

AreaSpec Area(const std::string& tag, std::vector<FidoAddress> links = {}) {
  AreaSpec a;
  a.tag = tag;
  a.links = std::move(links);
  return a;
}

TEST(AreaPassTest, BlocksInFileOrderWithTheirSlots) {
  AreaFile f;
  f.link_slots = 3;
  f.areas = {Area("ONE", {{2, 280, 1, 0}, kNode}), Area("TWO", {{2, 280, 100, 1}}), Area("THREE")};
  // The file is small, so the first pass leaves all blocks in memory and the second is served from
  // there.
  const std::vector<Seen> seen = Pass(f.Bytes(), 2);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].tag, "ONE");
  EXPECT_TRUE(seen[0].links);
  EXPECT_EQ(seen[1].tag, "TWO");
  EXPECT_FALSE(seen[1].links);  // another point of the node
  EXPECT_EQ(seen[2].tag, "THREE");
  // The slot count comes from the header and includes slots without a link.
  EXPECT_EQ(seen[2].slots, 3u);
}

TEST(AreaPassTest, FilesWithoutAreas) {
  AreaFile header_only;
  EXPECT_TRUE(Pass(header_only.Bytes()).empty());
  EXPECT_TRUE(Pass({}).empty());
  AreaFile past_end;
  past_end.areas = {Area("X")};
  // Seeking there works but the first read brings nothing, so the pass ends before its first
  // block.
  past_end.stated_first_block = 60000;
  EXPECT_TRUE(Pass(past_end.Bytes()).empty());
}

TEST(AreaPassTest, BlocksOfNoBytesEndThePass) {
  AreaFile f;
  f.areas = {Area("X")};
  // The area's bytes are still in the file; the pass has to end because of the stated lengths, not
  // for want of data.
  f.stated_record_length = 0;
  f.stated_link_slots = 0;
  EXPECT_TRUE(Pass(f.Bytes()).empty());
  EXPECT_TRUE(Pass({1, 0, 0}).empty());  // a header cut short reads as zeros
}

TEST(AreaPassTest, OverlongRecordsAndSlotListsAreSkippedPastTheBuffers) {
  std::vector<FidoAddress> many;
  for (std::int16_t i = 1; i <= 600; ++i) many.push_back({1, 1, i, 0});
  std::vector<FidoAddress> at_499 = many, at_550 = many;
  at_499[499] = kNode;  // the 500th slot: still held
  at_550[550] = kNode;  // beyond the buffer
  AreaFile f;
  // A block takes 300 + 600 * 9 = 5700 bytes, of which 244 record bytes and 500 slots are shown.
  // NEXT is found only if the pass moves on by all 5700.
  f.record_length = 300;
  f.link_slots = 600;
  f.areas = {Area("HELD", at_499), Area("BEYOND", at_550), Area("NEXT", {kNode})};
  const std::vector<Seen> seen = Pass(f.Bytes());
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].tag, "HELD");
  EXPECT_EQ(seen[0].slots, 500u);
  EXPECT_TRUE(seen[0].links);
  EXPECT_EQ(seen[1].tag, "BEYOND");
  EXPECT_FALSE(seen[1].links);
  EXPECT_EQ(seen[2].tag, "NEXT");
  EXPECT_TRUE(seen[2].links);
}

TEST(AreaPassTest, LastBlockCutShort) {
  AreaFile f;
  f.link_slots = 2;
  // kNode stands in both slots of LAST, so the area counts as linked as soon as one whole slot is
  // left.
  f.areas = {Area("FIRST"), Area("LAST", {kNode, kNode})};
  const std::size_t last = f.RecordOffset(1);
  struct Case {
    std::size_t cut;  // bytes of the last block kept
    std::size_t want_blocks, want_slots;
  };
  // The whole block has 244 + 2 * 9 = 262 bytes. A cut at 252 leaves 8 slot bytes and no slot, one
  // at 261 leaves 17 and still only one.
  const Case cases[] = {
      {1, 1, 0},                     // record cut short: not there
      {243, 1, 0},     {244, 2, 0},  // whole record, no slot
      {244 + 8, 2, 0},               // a slot cut short is no slot
      {244 + 9, 2, 1}, {244 + 17, 2, 1}, {244 + 18, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    f.cut_at = last + c.cut;
    const std::vector<Seen> seen = Pass(f.Bytes());
    ASSERT_EQ(seen.size(), c.want_blocks);
    if (c.want_blocks == 2) {
      EXPECT_EQ(seen[1].slots, c.want_slots);
      EXPECT_EQ(seen[1].links, c.want_slots > 0);
    }
  }
}

TEST(AreaPassTest, ShortRecordsDoNotSeeTheNextBlock) {
  AreaFile f;
  f.record_length = 242;
  AreaSpec a = Area("OLD");
  // The tag is made of nonzero bytes, so that a field read from this block by mistake would not
  // pass for 0.
  AreaSpec b = Area("\x04\x04");
  f.areas = {a, b};
  // Done by hand rather than through the helper, because the record view itself is examined and
  // needs its buffer alive.
  testing::MemoryFileSystem files;
  files.AddFile("/work/AREAFILE.VX", f.Bytes());
  std::unique_ptr<File> file;
  ASSERT_EQ(files.Open("AREAFILE.VX", OpenMode::kRead, &file), 0);
  std::vector<std::uint8_t> buffer;
  AreaPass pass(std::move(file), buffer);
  pass.ReadHeader();
  pass.Start();
  AreaBlock block;
  ASSERT_TRUE(pass.Next(&block));
  EXPECT_EQ(block.record.size(), 242u);
  EXPECT_EQ(block.record.Get(area_record::kOptions2), 0);
}

TEST(AreaPassTest, BlocksAcrossTheReadPieces) {
  AreaFile f;
  // A block takes 244 + 20 * 9 = 424 bytes, so 6000 of them make 2544000, more than two chunks. A
  // first read of 1048576 bytes ends 24 bytes into block 2473, which has to be completed by the
  // next read.
  f.link_slots = 20;
  for (int i = 0; i < 6000; ++i)
    f.areas.push_back(Area("AREA" + std::to_string(i),
                           i % 7 == 0 ? std::vector{kNode} : std::vector<FidoAddress>{}));
  const std::vector<Seen> seen = Pass(f.Bytes(), 2);
  ASSERT_EQ(seen.size(), 6000u);
  for (int i = 0; i < 6000; ++i) {
    // ASSERT stops at the first wrong block, as one shift would otherwise report thousands.
    ASSERT_EQ(seen[static_cast<std::size_t>(i)].tag, "AREA" + std::to_string(i));
    ASSERT_EQ(seen[static_cast<std::size_t>(i)].links, i % 7 == 0);
  }
}

TEST(AreaPassTest, FileLargerThanTheMemoryKeptIsReadAgainForEachPass) {
  AreaFile f;
  f.record_length = 65535;
  // 512 + 100 = 612 records of 65535 bytes exceed kKeep, so Fill drops early blocks during the
  // first pass and the second has to seek back to find BIG0 again.
  const std::size_t count = AreaPass::kKeep / 65535 + 100;
  for (std::size_t i = 0; i < count; ++i) f.areas.push_back(Area("BIG" + std::to_string(i)));
  const std::vector<Seen> seen = Pass(f.Bytes(), 2);
  ASSERT_EQ(seen.size(), count);
  EXPECT_EQ(seen.front().tag, "BIG0");
  EXPECT_EQ(seen.back().tag, "BIG" + std::to_string(count - 1));
}

}  // namespace
}  // namespace vx
