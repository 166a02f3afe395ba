/*
 * Builds the JSON view of an area file and its index from the same walk and index check as the
 * text dump. The area blocks become an array under the header values, and the walk's list of
 * blocks is passed on to the index step, which uses it to judge the entries. An index read alone
 * goes through that step without blocks and gets no verdicts. Damage is not put into warnings here
 * but shows in values such as "complete" or a null.
 */
#include "formats/area_file.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace ar = area_record;
namespace ie = area_index_entry;

namespace {

// Fields that the stated record length does not reach are null, not left out, so both layouts give
// the same keys. In a 242-byte record that holds for storage_kind and options2.
Json Record(const RecordReader& record, std::size_t length) {
  // The raw number is kept beside the letter: 'B' gives 66 and "B", while a byte outside A to Z
  // gives the number and null.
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

// Empty slots are left out, so the slot number, not the position in the array, tells where a link
// is stored. An area without links gives an empty array, not null.
Json Links(const RecordReader& block, std::size_t record_length, std::size_t slots) {
  Json list = Json::array();
  for (const AreaLink& link : AreaLinks(block, record_length, slots))
    list.push_back(Json{
        {"slot", link.slot}, {"address", JsonAddress(link.address)}, {"extra_byte", link.extra}});
  return list;
}

// Answers the JSON and fills *blocks, which must not be null, for the index check.
Json Blocks(const Source& source, std::vector<AreaBlock>* blocks) {
  AreaFileWalk walk = WalkAreaFile(source);
  Json areas = Json::array();
  for (std::size_t b = 0; b < walk.blocks.size(); ++b) {
    const std::size_t at = walk.blocks[b].offset;
    Json area{{"number", b + 1}, {"offset", at}, {"complete", walk.blocks[b].complete}};
    // The merge puts the record's fields beside "number" and "offset", not into an object of their
    // own. The record is cut to its own length, while the links need the whole block.
    JsonMerge(area, Record(Slice(source.bytes, at, walk.record_length), walk.record_length));
    area["links"] = Links(Slice(source.bytes, at, walk.block_size), walk.record_length,
                          walk.link_slots);
    areas.push_back(std::move(area));
  }
  *blocks = std::move(walk.blocks);
  return Json{{"header", Json{{"first_block", walk.first},
                              {"record_length", walk.record_length},
                              {"link_slots", walk.link_slots}}},
              {"areas", std::move(areas)}};
}

/// The entries; with the blocks known, each checked against them.
Json Index(const std::vector<std::uint8_t>& index, const std::vector<AreaBlock>* blocks) {
  Json entries = Json::array();
  const AreaIndexCheck check = CheckAreaIndex(index, blocks);
  for (std::size_t i = 0; i < check.entries.size(); ++i) {
    const AreaIndexEntry& entry = check.entries[i];
    Json e{{"entry", i + 1},
           {"number", entry.number},
           {"offset", entry.offset},
           {"crc", entry.crc}};
    // Without blocks both keys are absent. With them, an entry that points at no block has null
    // for both, since a CRC cannot be right or wrong without a tag to compare.
    if (blocks) {
      e["area"] = entry.block ? Json(*entry.block) : Json(nullptr);
      e["crc_ok"] = entry.block ? Json(entry.expected_crc == entry.crc) : Json(nullptr);
    }
    entries.push_back(std::move(e));
  }
  // The remainder is 0 for a whole index; 44 bytes would give 4.
  return Json{{"entries", std::move(entries)}, {"partial_entry_bytes", index.size() % ie::kSize}};
}

}  // namespace

Json JsonAreaFile(const Source& source) {
  std::vector<AreaBlock> blocks;
  Json out = Blocks(source, &blocks);
  const auto index = source.ReadBeside("AREAFILE.VXX");
  // The key is set even when there is no index, so null means that none was found.
  if (!index) {
    out["index"] = nullptr;
    return out;
  }
  // The name and size come first and the entries are merged in beside them.
  Json checked{{"file", source.Beside("AREAFILE.VXX")}, {"size", index->size()}};
  JsonMerge(checked, Index(*index, &blocks));
  out["index"] = std::move(checked);
  return out;
}

Json JsonAreaIndex(const Source& source) { return Index(source.bytes, nullptr); }

}  // namespace vx::dump
