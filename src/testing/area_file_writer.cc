/*
 * Builds the bytes of an area file and its index from plain values, for tests to read back.
 * Bytes() lays out a zeroed lead-in, then one record and its link slots per area, and writes the
 * header last. IndexEntries() derives tag checksums, numbers and offsets from the same layout
 * fields, so index and data agree unless a damage field is set. AddTo() puts both results into an
 * in-memory file system.
 */
#include "testing/area_file_writer.h"

#include <algorithm>

#include "common/crc.h"
#include "common/record.h"
#include "testing/fake_platform.h"

namespace vx::testing {

std::vector<std::uint8_t> AreaRecordBytes(const AreaSpec& area, std::size_t length) {
  namespace ar = area_record;
  std::vector<std::uint8_t> bytes(length, 0);
  RecordWriter w(bytes);
  if (area.raw_tag) {
    // Raw bytes go in at the tag's offset without SetText, so what follows the NUL is kept.
    w.SetRaw(ar::kTag.offset, std::string(area.raw_tag->begin(), area.raw_tag->end()));
  } else {
    w.SetText(ar::kTag, area.tag);
  }
  w.SetText(ar::kDescription, area.description);
  w.SetText(ar::kPath, area.path);
  w.SetText(ar::kOrigin, area.origin.substr(0, std::min(area.origin.size(), ar::kOriginLength)));
  w.Set(ar::kBoard, area.board);
  w.Set(ar::kGroup, static_cast<std::uint8_t>(area.group));
  w.Set(ar::kOptions, area.options);
  w.Set(ar::kOriginNumber, area.origin_number);
  w.Set(ar::kAka, area.aka);
  w.Set(ar::kCountLimit, area.count_limit);
  w.Set(ar::kAgeLimit, area.age_limit);
  w.Set(ar::kReceivedAgeLimit, area.received_age_limit);
  w.Set(ar::kAreaKind, area.area_kind);
  w.Set(ar::kStorageKind, area.storage_kind);
  w.Set(ar::kOptions2, area.options2);
  return bytes;
}

std::vector<std::uint8_t> AreaIndexBytes(const std::vector<AreaIndexSpec>& entries) {
  namespace ie = area_index_entry;
  std::vector<std::uint8_t> bytes(entries.size() * ie::kSize, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    RecordWriter w(bytes.data() + i * ie::kSize, ie::kSize);
    w.Set(ie::kTagCrc, entries[i].tag_crc);
    w.Set(ie::kNumber, entries[i].number);
    w.Set(ie::kOffset, entries[i].offset);
  }
  return bytes;
}

std::size_t AreaFile::BlockSize() const {
  return std::size_t{record_length} + std::size_t{link_slots} * area_link::kSize;
}

std::uint32_t AreaFile::RecordOffset(std::size_t i) const {
  // Uses the real layout, not the stated header values: with first_block 100, record_length 242
  // and no link slots, area 2 starts at 100 + 2 * 242 = 584.
  return static_cast<std::uint32_t>(first_block + i * BlockSize());
}

std::vector<AreaIndexSpec> AreaFile::IndexEntries() const {
  std::vector<AreaIndexSpec> entries;
  for (std::size_t i = 0; i < areas.size(); ++i) {
    const AreaSpec& area = areas[i];
    // The checksum covers at most the tag field's width, so an overlong tag is cut before hashing.
    std::string tag = area.tag.substr(0, std::min(area.tag.size(), area_record::kTag.width));
    entries.push_back({UpperCrc32(tag), area.number.value_or(static_cast<std::uint16_t>(i + 1)),
                       RecordOffset(i)});
  }
  return entries;
}

std::vector<std::uint8_t> AreaFile::Bytes() const {
  namespace fh = area_file_header;
  std::vector<std::uint8_t> bytes(first_block, 0);
  for (const AreaSpec& area : areas) {
    std::vector<std::uint8_t> record = AreaRecordBytes(area, record_length);
    bytes.insert(bytes.end(), record.begin(), record.end());
    std::vector<std::uint8_t> slots(std::size_t{link_slots} * area_link::kSize, 0);
    // Slots without a link stay zero, and the block keeps its full size, which RecordOffset()
    // relies on.
    for (std::size_t k = 0; k < area.links.size() && k < link_slots; ++k)
      RecordWriter(slots.data() + k * area_link::kSize, area_link::kSize)
          .SetAddress(area_link::kAddress, area.links[k]);
    bytes.insert(bytes.end(), slots.begin(), slots.end());
  }
  // The header goes over the first bytes even when the blocks start inside it.
  RecordWriter header(bytes);
  // Stated values change only what the header claims; the blocks above were already placed by the
  // real ones.
  header.Set(fh::kFirstBlock, stated_first_block.value_or(first_block));
  header.Set(fh::kRecordLength, stated_record_length.value_or(record_length));
  header.Set(fh::kLinkSlots, stated_link_slots.value_or(link_slots));
  // Cutting comes last and can only shorten; index offsets may then point past the end.
  if (cut_at && *cut_at < bytes.size()) bytes.resize(*cut_at);
  return bytes;
}

std::vector<std::uint8_t> AreaFile::IndexBytes() const {
  // An index that is set but empty gives an empty index file, not the computed entries.
  return AreaIndexBytes(index ? *index : IndexEntries());
}

void AreaFile::AddTo(MemoryFileSystem& files, const std::string& host_dir) const {
  std::string dir = host_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  files.AddFile(dir + "AREAFILE.VX", Bytes());
  files.AddFile(dir + "AREAFILE.VXX", IndexBytes());
}

}  // namespace vx::testing
