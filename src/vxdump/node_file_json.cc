/*
 * Gives a node file and its index as JSON, from the same walk and index check as the text dump.
 * JsonNodeFile reads SETUP.VX, walks the records, merges the place of each with the fields from
 * Record, and then adds the checked index. JsonNodeIndex runs the same Index function on an index
 * alone.
 */
#include <optional>

#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace nr = node_record;
namespace ni = node_index_entry;

namespace {

Json Status(std::uint16_t status) {
  static constexpr BitName kNames[] = {{nr::kStatusCrash, "crash"}, {nr::kStatusHold, "hold"}};
  // Handled before the bits, as 0xFFFF has the crash and hold bits set too.
  if (status == nr::kStatusRemoved) return Json{{"value", status}, {"names", Json::array({"removed entry"})}};
  return JsonBits(status, 4, kNames);
}

// The password is left out on purpose: only whether one is set.
Json Record(const RecordReader& record, std::size_t length,
            const std::optional<std::vector<std::uint8_t>>& setup) {
  const std::uint8_t method = record.Get(nr::kCompression);
  Json compression{{"value", method}, {"name", nullptr}};
  // The name stays null without SETUP.VX or for a method past its table; the number is given in
  // either case.
  if (setup && method < system_record::kCompressionMethods)
    compression["name"] = JsonText(RecordReader(*setup).Text(system_record::CompressionName(method)));
  const FidoAddress route = record.Address(nr::kRouteVia);
  Json out{{"address", JsonAddress(record.Address(nr::kAddress))},
           {"sysop", JsonText(record.Text(nr::kSysopName))},
           {"password_set", record.Byte(nr::kPassword.offset) != 0},
           {"groups_read_write", JsonGroups(record.Get(nr::kGroupsReadWrite))},
           {"options", JsonBits(record.Get(nr::kOptions), 4, bit_names::kNodeOptions)},
           {"compression", std::move(compression)},
           {"archive_status", Status(record.Get(nr::kArchiveStatus))},
           {"route_via", route.zone == 0 ? Json(nullptr) : JsonAddress(route)}};
  // A short record keeps these four keys with null, so they can't be taken for stored zeros and a
  // reader finds the same keys in both layouts.
  const bool full = length >= nr::kSize;
  out["groups_read_only"] = full ? JsonGroups(record.Get(nr::kGroupsReadOnly)) : Json(nullptr);
  out["area_mgr_status"] = full ? Status(record.Get(nr::kAreaMgrStatus)) : Json(nullptr);
  // Wrapped in Json because both arms of the conditional need one type.
  out["extension_mode"] = full ? Json(record.Get(nr::kExtensionMode)) : Json(nullptr);
  out["days_to_keep"] = full ? Json(record.Get(nr::kDaysToKeep)) : Json(nullptr);
  return out;
}

Json Index(const std::vector<std::uint8_t>& index, const std::vector<NodeAt>* nodes) {
  Json entries = Json::array();
  const NodeIndexCheck check = CheckNodeIndex(index, nodes);
  for (std::size_t i = 0; i < check.entries.size(); ++i) {
    const NodeIndexEntry& entry = check.entries[i];
    Json e{{"entry", i + 1}, {"address", JsonAddress(entry.address)}, {"offset", entry.offset}};
    // Without records the two keys are left out. With them, null means that the offset is not the
    // start of a record.
    if (nodes) {
      e["node"] = entry.node ? Json(*entry.node) : Json(nullptr);
      e["address_ok"] = entry.node ? Json(entry.address_ok) : Json(nullptr);
    }
    entries.push_back(std::move(e));
  }
  // A 25-byte index gives 1 here: two entries of 12 bytes and one byte over.
  return Json{{"entries", std::move(entries)}, {"partial_entry_bytes", index.size() % ni::kSize}};
}

}  // namespace

Json JsonNodeFile(const Source& source) {
  const auto setup = source.ReadBeside("SETUP.VX");
  const NodeFileWalk walk = WalkNodeFile(source, setup);
  const std::size_t length = walk.record_length;
  Json out{{"record_length", length}, {"record_length_by", setup ? "SETUP.VX" : "size"}};
  Json nodes = Json::array();
  // Removed and cut records are listed too, marked by their "removed" and "complete" keys. Numbers
  // start at 1, like the "node" values of the index, so the two can be matched.
  for (std::size_t n = 0; n < walk.nodes.size(); ++n) {
    const NodeAt& at = walk.nodes[n];
    Json node{{"number", n + 1},
              {"offset", at.offset},
              {"removed", at.removed},
              {"complete", at.complete}};
    JsonMerge(node, Record(Slice(source.bytes, at.offset, length), length, setup));
    nodes.push_back(std::move(node));
  }
  out["nodes"] = std::move(nodes);
  const auto index = source.ReadBeside("NODEFILE.VXX");
  // null says that there is no index file; an empty one gives an object with size 0.
  if (!index) {
    out["index"] = nullptr;
    return out;
  }
  Json checked{{"file", source.Beside("NODEFILE.VXX")}, {"size", index->size()}};
  // Passing walk.nodes lets the offsets be checked against the records listed above.
  JsonMerge(checked, Index(*index, &walk.nodes));
  out["index"] = std::move(checked);
  return out;
}

// The source itself is the index here, and the null list leaves out the record checks.
Json JsonNodeIndex(const Source& source) { return Index(source.bytes, nullptr); }

}  // namespace vx::dump
