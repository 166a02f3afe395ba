/*
 * Prints an area file as labelled text fields, block by block, and then the index that lies beside
 * it. The walk over the blocks yields their offsets and tags, and these are handed on to the index
 * printer, which checks each entry against them; an index dumped alone is listed without that
 * check. The stated record length decides which of the later fields a record has. Damage is
 * reported as warnings among the fields, and printing goes on with what can still be read.
 */
#include <string>
#include <vector>

#include "common/text.h"
#include "formats/area_file.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace ar = area_record;
namespace fh = area_file_header;
namespace ie = area_index_entry;

namespace {

// A kind without a name is printed as its bare number, so an unexpected value stays visible.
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

// The word none has no quotes, which tells an empty text from one that really reads "none".
std::string Text(const std::string& text) { return text.empty() ? "none" : Quoted(text); }

// The length is the one stated in the header, not the number of bytes present: a record cut short
// by the end of the file still prints all the fields of its layout.
void PrintRecord(const RecordReader& record, std::size_t length, Printer& out) {
  out.Field("tag", Quoted(record.Text(ar::kTag)));
  out.Field("description", Text(record.Text(ar::kDescription)));
  // Only A to Z print as a letter; another byte, such as 0, is shown in hex so that no control
  // character reaches the output.
  const std::uint8_t group = record.Get(ar::kGroup);
  out.Field("group", group >= 'A' && group <= 'Z' ? std::string(1, static_cast<char>(group))
                                                  : Hex(group, 2) + " (no letter)");
  out.Field("area kind", Dec(record.Get(ar::kAreaKind)));
  // A field exists if it starts inside the record. In the 242-byte layout this one does not, and
  // saying so keeps a missing value from looking like a stored 0.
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
  // The stored index counts from 0 and the printed number from 1: a stored 1 gives "2 (index 1)".
  out.Field("AKA", Dec(record.Get(ar::kAka) + 1) + " (index " + Dec(record.Get(ar::kAka)) + ")");
  out.Field("count limit", Dec(record.Get(ar::kCountLimit)));
  out.Field("age limit", Dec(record.Get(ar::kAgeLimit)) + " days");
  out.Field("received age limit", Dec(record.Get(ar::kReceivedAgeLimit)) + " days");
}

// Takes the whole block, because the link slots follow the record and are found by its length.
// Empty slots are passed over but the others keep their numbers, so a single link may well be
// "slot 3".
void PrintLinks(const RecordReader& block, std::size_t record_length, std::size_t slots,
                Printer& out) {
  Printer::Section section(out, "links");
  const std::vector<AreaLink> links = AreaLinks(block, record_length, slots);
  for (const AreaLink& link : links) {
    std::string text = Address(link.address);
    if (link.extra != 0) text += " (byte " + Hex(link.extra, 2) + ")";
    out.Field("slot " + Dec(link.slot), text);
  }
  if (links.empty()) out.Line("none");
}

/// Prints the blocks and answers where they are.
std::vector<AreaBlock> PrintBlocks(const Source& source, Printer& out) {
  const std::size_t size = source.bytes.size();
  // This and the header warnings below do not end the dump; the values read are used as they
  // stand.
  if (size < fh::kSize) out.Warning("the header is cut short: " + Dec(size) + " of " + Dec(fh::kSize) + " bytes");
  AreaFileWalk walk = WalkAreaFile(source);
  const std::size_t length = walk.record_length;
  out.Field("header", "first block at " + Dec(walk.first) + ", record length " + Dec(length) +
                          ", " + Dec(walk.link_slots) + " link slots");
  if (length != ar::kSize && length != ar::kSizeV100)
    out.Warning("record length " + Dec(length) + " is neither " + Dec(ar::kSize) + " nor " +
                Dec(ar::kSizeV100));
  if (walk.link_slots > area_link::kMaxSlots)
    out.Warning("more link slots than the programs hold (" + Dec(area_link::kMaxSlots) + ")");
  if (walk.first < fh::kSize) out.Warning("the first block starts inside the header");

  // Without a block size there is nothing to step by. The count is still printed, and the empty
  // result makes the index check report each entry as pointing at no block.
  if (walk.block_size == 0) {
    out.Warning("blocks of 0 bytes: no area can be read");
    out.Field("areas", "0");
    return {};
  }
  for (std::size_t b = 0; b < walk.blocks.size(); ++b) {
    const std::size_t at = walk.blocks[b].offset;
    // Near the end of a cut file the slice is shorter than the block size, which is how the
    // warning gets its first number, as in "100 of 271".
    const RecordReader block = Slice(source.bytes, at, walk.block_size);
    Printer::Section section(out, "area " + Dec(b + 1) + " at offset " + Dec(at));
    if (!walk.blocks[b].complete)
      out.Warning("block cut short: " + Dec(block.size()) + " of " + Dec(walk.block_size) +
                  " bytes, the rest read as zeros");
    PrintRecord(Slice(source.bytes, at, length), length, out);
    PrintLinks(block, length, walk.link_slots, out);
  }
  out.Field("areas", Dec(walk.blocks.size()));
  // The move must be written out, since a member of a local variable would otherwise be copied.
  return std::move(walk.blocks);
}

/// Prints the index entries; with the blocks known, checks each against them.
void PrintIndex(const std::vector<std::uint8_t>& index, const std::vector<AreaBlock>* blocks,
                Printer& out) {
  // Counts whole entries only: 44 bytes are four entries of 10 and a partial one of 4.
  const std::size_t count = index.size() / ie::kSize;
  if (index.size() % ie::kSize != 0)
    out.Warning("a partial entry at the end: " + Dec(index.size() % ie::kSize) + " of " +
                Dec(ie::kSize) + " bytes");
  if (count > ie::kMaxEntries)
    out.Warning("more than " + Dec(ie::kMaxEntries) + " entries: the converters refuse this index");
  const AreaIndexCheck check = CheckAreaIndex(index, blocks);
  for (std::size_t i = 0; i < check.entries.size(); ++i) {
    const AreaIndexEntry& e = check.entries[i];
    const std::string name = "entry " + Dec(i + 1);
    const std::string text = "number " + Dec(e.number) + ", offset " + Dec(e.offset);
    const std::string crc_text = "CRC " + Hex(e.crc, 8);
    // Without blocks there is nothing to compare with, so the stored values are printed with no
    // verdict.
    if (!blocks) {
      out.Field(name, text + ", " + crc_text);
      continue;
    }
    if (!e.block) {
      out.Field(name, text + ", " + crc_text);
      out.Warning(name + ": offset " + Dec(e.offset) + " is not the start of an area block");
      continue;
    }
    const bool ok = e.expected_crc == e.crc;
    // Block numbers count from 1 and the vector from 0, hence the - 1.
    out.Field(name, text + " = area " + Dec(*e.block) + " " + Quoted((*blocks)[*e.block - 1].tag) +
                        ", " + crc_text + (ok ? " ok" : " wrong"));
    if (!ok)
      out.Warning(name + ": CRC " + Hex(e.crc, 8) + " stored, the tag gives " +
                  Hex(e.expected_crc, 8));
    if (e.same_as) out.Warning(name + ": the same area as entry " + Dec(*e.same_as));
  }
  out.Field("entries", Dec(count));
  // The body dereferences blocks, so this list has to be empty when the index is dumped alone.
  for (const std::size_t b : check.unindexed)
    out.Warning("area " + Dec(b) + " " + Quoted((*blocks)[b - 1].tag) + " has no index entry");
}

}  // namespace

// The blocks go first because the index check needs them. A missing index is told in a plain line,
// not as a warning.
void DumpAreaFile(const Source& source, Printer& out) {
  const std::vector<AreaBlock> blocks = PrintBlocks(source, out);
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
