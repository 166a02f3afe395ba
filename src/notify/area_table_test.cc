/*
 * Holds AreaTable to the results of AreaPass rather than to fixed texts. The same file bytes are
 * listed for a node twice, once by walking the blocks and once from a built table, and both texts
 * must agree byte for byte. Each side opens the bytes in a memory file system of its own, so
 * neither depends on where the other's pass stopped. The cases vary link slots, groups, damaged
 * headers and cut-off ends, and the last test covers the byte budget instead.
 */
#include "notify/area_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/fido_address_text.h"
#include "notify/unlinked_report.h"
#include "testing/area_file_writer.h"
#include "testing/fake_platform.h"

namespace vx {
namespace {

using testing::AreaFile;
using testing::AreaSpec;

const FidoAddress kNode{2, 280, 100, 0};
const FidoAddress kOther{2, 280, 101, 0};

// Each index gets a different text, such as 2:280/3.0 for 3, so a line made with the wrong AKA
// differs.
AkaTexts Akas() {
  AkaTexts akas;
  for (std::size_t i = 0; i < akas.size(); ++i) akas[i] = "2:280/" + std::to_string(i) + ".0";
  return akas;
}

AreaSpec Area(const std::string& tag, char group, std::vector<FidoAddress> links = {}) {
  AreaSpec a;
  a.tag = tag;
  a.group = group;
  a.links = std::move(links);
  return a;
}

/// The lists of one node, from a pass block by block and from the table.
struct Lists {
  std::string linked, unlinked;
  bool operator==(const Lists&) const = default;
};

class Opened {
 public:
  explicit Opened(const std::vector<std::uint8_t>& bytes) {
    files_.AddFile("/work/AREAFILE.VX", bytes);
    std::unique_ptr<File> file;
    EXPECT_EQ(files_.Open("AREAFILE.VX", OpenMode::kRead, &file), 0);
    pass_ = std::make_unique<AreaPass>(std::move(file), buffer_);
  }
  AreaPass& pass() { return *pass_; }

 private:
  // The order matters: members are destroyed in reverse, so the pass goes before the buffer and
  // the file system it was made with.
  testing::MemoryFileSystem files_;
  std::vector<std::uint8_t> buffer_;
  std::unique_ptr<AreaPass> pass_;
};

Lists ByPasses(const std::vector<std::uint8_t>& bytes, const FidoAddress& node,
               std::uint32_t read_write, std::uint32_t read_only, bool layout_v100) {
  Opened opened(bytes);
  AreaPass& pass = opened.pass();
  pass.ReadHeader();
  const AkaTexts akas = Akas();
  const SlotAddress wanted = ToSlotAddress(node);
  Lists lists;
  AreaBlock block;
  // Each list needs its own walk, begun again with Start. A block adds at most one line however
  // many of its slots hold the node.
  pass.Start();
  while (pass.Next(&block))
    if (block.Links(wanted)) lists.linked += AreaLine(akas, block) + "\r\n";
  pass.Start();
  while (pass.Next(&block))
    if (AreaAvailable(block, wanted, read_write, read_only, layout_v100))
      lists.unlinked += AreaLine(akas, block) + "\r\n";
  return lists;
}

Lists ByTable(const std::vector<std::uint8_t>& bytes, const FidoAddress& node,
              std::uint32_t read_write, std::uint32_t read_only, bool layout_v100) {
  Opened opened(bytes);
  AreaPass& pass = opened.pass();
  // This must succeed for the damaged files too, since every case of ExpectSameLists comes through
  // here.
  EXPECT_TRUE(pass.ReadWhole());
  AreaTable table;
  EXPECT_TRUE(table.Build(pass, Akas(), AreaPass::kKeep));
  const SlotAddress wanted = ToSlotAddress(node);
  Lists lists;
  for (std::uint32_t area : table.LinkedTo(wanted)) lists.linked += table.Line(area);
  // With the 1.00 layout the read-only set does not count: 0x1 and 0x2 give 0x1 there and 0x3
  // otherwise.
  const std::uint32_t groups = layout_v100 ? read_write : read_write | read_only;
  table.ForEachUnlinked(groups, table.LinkedTo(wanted),
                        [&](std::uint32_t area) { lists.unlinked += table.Line(area); });
  return lists;
}

void ExpectSameLists(const AreaFile& f) {
  const std::vector<std::uint8_t> bytes = f.Bytes();
  // The last two pairs reach the edges: {0, 0xFFFFFFFF} selects no group with the 1.00 layout and
  // all 32 without it, and 0x80000005 selects bits 0, 2 and 31.
  const std::uint32_t sets[][2] = {{0x1, 0x2}, {0x3FFFFFF, 0}, {0, 0xFFFFFFFF}, {0x80000005, 0}};
  for (const FidoAddress& node : {kNode, kOther, FidoAddress{1, 1, 1, 0}})
    for (const auto& set : sets)
      for (bool v100 : {false, true}) {
        SCOPED_TRACE(AddressWithPoint(node) + " " + std::to_string(set[0]) + "/" +
                     std::to_string(set[1]) + (v100 ? " 1.00" : ""));
        const Lists want = ByPasses(bytes, node, set[0], set[1], v100);
        EXPECT_EQ(ByTable(bytes, node, set[0], set[1], v100), want);
      }
}

TEST(AreaTableTest, ListsAsThePassesMakeThem) {
  AreaFile f;
  f.link_slots = 3;
  // TWO is linked to an address that differs from kNode only in its point, and TWICE holds kNode
  // in two slots but may be listed only once.
  f.areas = {Area("ONE", 'A', {kOther, kNode}),    Area("TWO", 'B', {{2, 280, 100, 1}}),
             Area("TWICE", 'A', {kNode, kNode}),   Area("LOWER", 'b'),
             Area("HIGH_GROUP", '\x7F', {kOther}), Area("NOT_OFFERED", 'A'),
             Area("NOT_OFFERED2", 'B', {kNode}),   Area(std::string(51, 'L'), 'C')};
  // The two flags sit in different option fields, so each has its own area. Area 6 also has kNode
  // in a slot, which makes it linked and not offered at once.
  f.areas[5].options = area_record::kOptionNotOffered;
  f.areas[6].options2 = area_record::kOption2NotOffered;
  f.areas[3].aka = 200;
  ExpectSameLists(f);
}

TEST(AreaTableTest, ManyAreasAcrossTheBitWords) {
  AreaFile f;
  f.link_slots = 2;
  // 700 areas fill ten words of 64 bits and 60 bits of an eleventh. Links fall on both sides of a
  // word boundary: for kNode, area 63 is bit 63 of word 0 and area 66 is bit 2 of word 1.
  for (int i = 0; i < 700; ++i) {
    std::vector<FidoAddress> links;
    if (i % 3 == 0) links.push_back(kNode);
    if (i % 5 == 0) links.push_back(kOther);
    f.areas.push_back(Area("AREA" + std::to_string(i), static_cast<char>('A' + i % 26), links));
  }
  ExpectSameLists(f);
}

TEST(AreaTableTest, DamagedHeadersAndCutShortBlocks) {
  std::vector<FidoAddress> many;
  for (std::int16_t i = 1; i <= 600; ++i) many.push_back({1, 1, i, 0});
  std::vector<FidoAddress> at_499 = many, at_550 = many;
  // The indexes count from 0, so kNode is in the 500th slot of one area and the 551st of the
  // other. Slot 0 of both keeps 1:1/1, the third node that ExpectSameLists asks for.
  at_499[499] = kNode;
  at_550[550] = kNode;
  AreaFile big;
  big.record_length = 300;
  big.link_slots = 600;
  big.areas = {Area("HELD", 'A', at_499), Area("BEYOND", 'A', at_550), Area("NEXT", 'A', {kNode})};
  ExpectSameLists(big);

  AreaFile cut;
  cut.link_slots = 2;
  cut.areas = {Area("FIRST", 'A'), Area("LAST", 'A', {kOther, kNode})};
  for (std::size_t keep : {1u, 243u, 244u, 252u, 253u, 261u, 262u}) {
    SCOPED_TRACE(keep);
    cut.cut_at = cut.RecordOffset(1) + keep;
    ExpectSameLists(cut);
  }

  AreaFile short_records;
  short_records.record_length = 242;
  short_records.link_slots = 1;
  short_records.areas = {Area("OLD", 'A', {kNode}), Area("\x04\x04", 'A')};
  ExpectSameLists(short_records);

  AreaFile empty_blocks;
  empty_blocks.areas = {Area("X", 'A')};
  empty_blocks.stated_record_length = 0;
  empty_blocks.stated_link_slots = 0;
  ExpectSameLists(empty_blocks);

  AreaFile past_end;
  past_end.areas = {Area("X", 'A')};
  past_end.stated_first_block = 60000;
  ExpectSameLists(past_end);
  ExpectSameLists(AreaFile());
}

TEST(AreaTableTest, ATableAboveTheBudgetIsNotMade) {
  AreaFile f;
  f.link_slots = 20;
  for (int i = 0; i < 100; ++i) f.areas.push_back(Area("AREA" + std::to_string(i), 'A', {kNode}));
  Opened opened(f.Bytes());
  ASSERT_TRUE(opened.pass().ReadWhole());
  AreaTable table;
  // 4000 bytes leave 40 for each of the 100 areas. The same table and pass are then used again, so
  // a refused build must leave both fit for another.
  EXPECT_FALSE(table.Build(opened.pass(), Akas(), 4000));
  EXPECT_EQ(table.size(), 0u);
  EXPECT_TRUE(table.LinkedTo(ToSlotAddress(kNode)).empty());
  ASSERT_TRUE(table.Build(opened.pass(), Akas(), AreaPass::kKeep));
  EXPECT_EQ(table.size(), 100u);
  EXPECT_EQ(table.LinkedTo(ToSlotAddress(kNode)).size(), 100u);
}

}  // namespace
}  // namespace vx
