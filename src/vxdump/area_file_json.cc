#include <map>

#include "common/crc.h"
#include "formats/area_file.h"
#include "vxdump/bit_names.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace ar = area_record;
namespace fh = area_file_header;
namespace ie = area_index_entry;

namespace {

struct Block {
  std::size_t offset = 0;
  std::string tag;
};

Json Record(const RecordReader& record, std::size_t length) {
  const std::uint8_t group = record.Get(ar::kGroup);
  return Json{
      {"tag", JsonText(record.Text(ar::kTag))},
      {"description", JsonText(record.Text(ar::kDescription))},
      {"group", group},
      {"group_letter", group >= 'A' && group <= 'Z' ? Json(std::string(1, static_cast<char>(group)))
                                                    : Json(nullptr)},
      {"area_kind", record.Get(ar::kAreaKind)},
      {"storage_kind",
       length > ar::kStorageKind.offset ? Json(record.Get(ar::kStorageKind)) : Json(nullptr)},
      {"board", record.Get(ar::kBoard)},
      {"path", JsonText(record.Text(ar::kPath))},
      {"origin_number", record.Get(ar::kOriginNumber)},
      {"origin", JsonText(record.Text(ar::kOrigin))},
      {"options", JsonBits(record.Get(ar::kOptions), 4, bit_names::kAreaOptions)},
      {"options2", length > ar::kOptions2.offset ? JsonBits(record.Get(ar::kOptions2), 2, bit_names::kAreaOptions2)
                                                 : Json(nullptr)},
      {"aka_index", record.Get(ar::kAka)},
      {"count_limit", record.Get(ar::kCountLimit)},
      {"age_limit", record.Get(ar::kAgeLimit)},
      {"received_age_limit", record.Get(ar::kReceivedAgeLimit)},
  };
}

Json Links(const RecordReader& block, std::size_t record_length, std::size_t slots) {
  Json list = Json::array();
  for (std::size_t k = 0; k < slots; ++k) {
    const std::size_t at = record_length + k * area_link::kSize;
    if (at >= block.size()) break;
    const RecordReader slot(block.bytes().subspan(at));
    const FidoAddress address = slot.Address(area_link::kAddress);
    const std::uint8_t extra = slot.Byte(area_link::kSize - 1);
    if (address == FidoAddress{} && extra == 0) continue;
    list.push_back(Json{{"slot", k + 1}, {"address", JsonAddress(address)}, {"extra_byte", extra}});
  }
  return list;
}

Json Blocks(const Source& source, std::vector<Block>* blocks) {
  const RecordReader file = source.Reader();
  const std::size_t size = source.bytes.size();
  const std::size_t first = file.Get(fh::kFirstBlock);
  const std::size_t length = file.Get(fh::kRecordLength);
  const std::size_t slots = file.Get(fh::kLinkSlots);
  const std::size_t block_size = length + slots * area_link::kSize;
  Json areas = Json::array();
  if (block_size != 0) {
    for (std::size_t at = first; at < size; at += block_size) {
      const RecordReader block = Slice(source.bytes, at, block_size);
      const RecordReader record = Slice(source.bytes, at, length);
      blocks->push_back({at, record.Text(ar::kTag)});
      Json area{{"number", blocks->size()}, {"offset", at}, {"complete", block.size() == block_size}};
      JsonMerge(area, Record(record, length));
      area["links"] = Links(block, length, slots);
      areas.push_back(std::move(area));
    }
  }
  return Json{{"header", Json{{"first_block", first}, {"record_length", length}, {"link_slots", slots}}},
              {"areas", std::move(areas)}};
}

/// The entries; with the blocks known, each checked against them.
Json Index(const std::vector<std::uint8_t>& index, const std::vector<Block>* blocks) {
  std::map<std::size_t, std::size_t> block_at;  // offset -> block number
  if (blocks)
    for (std::size_t b = 0; b < blocks->size(); ++b) block_at[(*blocks)[b].offset] = b + 1;
  Json entries = Json::array();
  for (std::size_t i = 0; i < index.size() / ie::kSize; ++i) {
    const RecordReader entry(index.data() + i * ie::kSize, ie::kSize);
    const std::uint32_t crc = entry.Get(ie::kTagCrc);
    const std::uint32_t offset = entry.Get(ie::kOffset);
    Json e{{"entry", i + 1}, {"number", entry.Get(ie::kNumber)}, {"offset", offset}, {"crc", crc}};
    if (blocks) {
      const auto found = block_at.find(offset);
      if (found == block_at.end()) {
        e["area"] = nullptr;
        e["crc_ok"] = nullptr;
      } else {
        e["area"] = found->second;
        e["crc_ok"] = UpperCrc32((*blocks)[found->second - 1].tag) == crc;
      }
    }
    entries.push_back(std::move(e));
  }
  return Json{{"entries", std::move(entries)}, {"partial_entry_bytes", index.size() % ie::kSize}};
}

}  // namespace

Json JsonAreaFile(const Source& source) {
  std::vector<Block> blocks;
  Json out = Blocks(source, &blocks);
  const auto index = source.ReadBeside("AREAFILE.VXX");
  if (!index) {
    out["index"] = nullptr;
    return out;
  }
  Json checked{{"file", source.Beside("AREAFILE.VXX")}, {"size", index->size()}};
  JsonMerge(checked, Index(*index, &blocks));
  out["index"] = std::move(checked);
  return out;
}

Json JsonAreaIndex(const Source& source) { return Index(source.bytes, nullptr); }

}  // namespace vx::dump
