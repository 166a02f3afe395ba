#include <map>
#include <string>
#include <vector>

#include "common/crc.h"
#include "common/text.h"
#include "formats/area_file.h"
#include "vxdump/bit_names.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace ar = area_record;
namespace fh = area_file_header;
namespace ie = area_index_entry;

namespace {

struct Block {
  std::size_t offset = 0;
  std::string tag;
};

std::string StorageKind(std::uint8_t kind) {
  switch (kind) {
    case ar::kStorageHudson:
      return "1 (board-numbered message base)";
    case ar::kStorageMsg:
      return "2 (directory of *.MSG files)";
    case ar::kStorageJam:
      return "3 (JAM message base)";
    default:
      return Dec(kind);
  }
}

std::string Text(const std::string& text) { return text.empty() ? "none" : Quoted(text); }

void PrintRecord(const RecordReader& record, std::size_t length, Printer& out) {
  out.Field("tag", Quoted(record.Text(ar::kTag)));
  out.Field("description", Text(record.Text(ar::kDescription)));
  const std::uint8_t group = record.Get(ar::kGroup);
  out.Field("group", group >= 'A' && group <= 'Z' ? std::string(1, static_cast<char>(group))
                                                  : Hex(group, 2) + " (no letter)");
  out.Field("area kind", Dec(record.Get(ar::kAreaKind)));
  if (length > ar::kStorageKind.offset)
    out.Field("storage kind", StorageKind(record.Get(ar::kStorageKind)));
  else
    out.Field("storage kind", "not stored (1.00 layout)");
  out.Field("board", Dec(record.Get(ar::kBoard)));
  out.Field("path", Text(record.Text(ar::kPath)));
  const std::uint8_t origin = record.Get(ar::kOriginNumber);
  out.Field("origin",
            origin == 0 ? "0 (own line)" : Dec(origin) + " (SETUP.VX line " + Dec(origin) + ")");
  out.Field("own origin line", Text(record.Text(ar::kOrigin)));
  out.Field("options", Bits(record.Get(ar::kOptions), 4, bit_names::kAreaOptions));
  if (length > ar::kOptions2.offset) {
    out.Field("options 2", Bits(record.Get(ar::kOptions2), 2, bit_names::kAreaOptions2));
  }
  out.Field("AKA", Dec(record.Get(ar::kAka) + 1) + " (index " + Dec(record.Get(ar::kAka)) + ")");
  out.Field("count limit", Dec(record.Get(ar::kCountLimit)));
  out.Field("age limit", Dec(record.Get(ar::kAgeLimit)) + " days");
  out.Field("received age limit", Dec(record.Get(ar::kReceivedAgeLimit)) + " days");
}

void PrintLinks(const RecordReader& block, std::size_t record_length, std::size_t slots,
                Printer& out) {
  Printer::Section section(out, "links");
  int shown = 0;
  for (std::size_t k = 0; k < slots; ++k) {
    const std::size_t at = record_length + k * area_link::kSize;
    if (at >= block.size()) break;
    const RecordReader slot(block.bytes().subspan(at));
    const FidoAddress address = slot.Address(area_link::kAddress);
    const std::uint8_t extra = slot.Byte(area_link::kSize - 1);
    if (address == FidoAddress{} && extra == 0) continue;
    std::string text = Address(address);
    if (extra != 0) text += " (byte " + Hex(extra, 2) + ")";
    out.Field("slot " + Dec(k + 1), text);
    ++shown;
  }
  if (shown == 0) out.Line("none");
}

/// Prints the blocks and answers where they are.
std::vector<Block> PrintBlocks(const Source& source, Printer& out) {
  const RecordReader file = source.Reader();
  const std::size_t size = source.bytes.size();
  if (size < fh::kSize) out.Warning("the header is cut short: " + Dec(size) + " of " + Dec(fh::kSize) + " bytes");
  const std::size_t first = file.Get(fh::kFirstBlock);
  const std::size_t length = file.Get(fh::kRecordLength);
  const std::size_t slots = file.Get(fh::kLinkSlots);
  const std::size_t block_size = length + slots * area_link::kSize;
  out.Field("header", "first block at " + Dec(first) + ", record length " + Dec(length) + ", " +
                          Dec(slots) + " link slots");
  if (length != ar::kSize && length != ar::kSizeV100)
    out.Warning("record length " + Dec(length) + " is neither " + Dec(ar::kSize) + " nor " +
                Dec(ar::kSizeV100));
  if (slots > area_link::kMaxSlots)
    out.Warning("more link slots than the programs hold (" + Dec(area_link::kMaxSlots) + ")");
  if (first < fh::kSize) out.Warning("the first block starts inside the header");

  std::vector<Block> blocks;
  if (block_size == 0) {
    out.Warning("blocks of 0 bytes: no area can be read");
    out.Field("areas", "0");
    return blocks;
  }
  for (std::size_t at = first; at < size; at += block_size) {
    const RecordReader block = Slice(source.bytes, at, block_size);
    const RecordReader record = Slice(source.bytes, at, length);
    const std::size_t n = blocks.size() + 1;
    blocks.push_back({at, record.Text(ar::kTag)});
    Printer::Section section(out, "area " + Dec(n) + " at offset " + Dec(at));
    if (block.size() < block_size)
      out.Warning("block cut short: " + Dec(block.size()) + " of " + Dec(block_size) +
                  " bytes, the rest read as zeros");
    PrintRecord(record, length, out);
    PrintLinks(block, length, slots, out);
  }
  out.Field("areas", Dec(blocks.size()));
  return blocks;
}

/// Prints the index entries; with the blocks known, checks each against them.
void PrintIndex(const std::vector<std::uint8_t>& index, const std::vector<Block>* blocks,
                Printer& out) {
  const std::size_t count = index.size() / ie::kSize;
  if (index.size() % ie::kSize != 0)
    out.Warning("a partial entry at the end: " + Dec(index.size() % ie::kSize) + " of " +
                Dec(ie::kSize) + " bytes");
  if (count > ie::kMaxEntries)
    out.Warning("more than " + Dec(ie::kMaxEntries) + " entries: the converters refuse this index");
  std::map<std::size_t, std::size_t> block_at;  // offset -> block number
  if (blocks)
    for (std::size_t b = 0; b < blocks->size(); ++b) block_at[(*blocks)[b].offset] = b + 1;
  std::map<std::size_t, std::size_t> entry_of_block;

  for (std::size_t i = 0; i < count; ++i) {
    const RecordReader entry(index.data() + i * ie::kSize, ie::kSize);
    const std::uint32_t crc = entry.Get(ie::kTagCrc);
    const std::uint32_t offset = entry.Get(ie::kOffset);
    const std::string name = "entry " + Dec(i + 1);
    const std::string text = "number " + Dec(entry.Get(ie::kNumber)) + ", offset " + Dec(offset);
    const std::string crc_text = "CRC " + Hex(crc, 8);
    if (!blocks) {
      out.Field(name, text + ", " + crc_text);
      continue;
    }
    const auto found = block_at.find(offset);
    if (found == block_at.end()) {
      out.Field(name, text + ", " + crc_text);
      out.Warning(name + ": offset " + Dec(offset) + " is not the start of an area block");
      continue;
    }
    const Block& block = (*blocks)[found->second - 1];
    const std::uint32_t expected = UpperCrc32(block.tag);
    out.Field(name, text + " = area " + Dec(found->second) + " " + Quoted(block.tag) + ", " +
                        crc_text + (expected == crc ? " ok" : " wrong"));
    if (expected != crc)
      out.Warning(name + ": CRC " + Hex(crc, 8) + " stored, the tag gives " + Hex(expected, 8));
    const auto [earlier, fresh] = entry_of_block.emplace(found->second, i + 1);
    if (!fresh) out.Warning(name + ": the same area as entry " + Dec(earlier->second));
  }
  out.Field("entries", Dec(count));
  if (!blocks) return;
  for (std::size_t b = 0; b < blocks->size(); ++b)
    if (!entry_of_block.count(b + 1))
      out.Warning("area " + Dec(b + 1) + " " + Quoted((*blocks)[b].tag) + " has no index entry");
}

}  // namespace

void DumpAreaFile(const Source& source, Printer& out) {
  const std::vector<Block> blocks = PrintBlocks(source, out);
  const std::string index_path = source.Beside("AREAFILE.VXX");
  const auto index = source.ReadBeside("AREAFILE.VXX");
  if (!index) {
    out.Line("no AREAFILE.VXX beside it");
    return;
  }
  Printer::Section section(out, "index " + index_path + " (" + Dec(index->size()) + " bytes)");
  PrintIndex(*index, &blocks, out);
}

void DumpAreaIndex(const Source& source, Printer& out) { PrintIndex(source.bytes, nullptr, out); }

}  // namespace vx::dump
