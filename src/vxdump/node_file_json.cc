#include <map>
#include <optional>

#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/dumps.h"
#include "vxdump/json_view.h"

namespace vx::dump {
namespace nr = node_record;
namespace ni = node_index_entry;

namespace {

Json Status(std::uint16_t status) {
  static constexpr BitName kNames[] = {{nr::kStatusCrash, "crash"}, {nr::kStatusHold, "hold"}};
  if (status == nr::kStatusRemoved) return Json{{"value", status}, {"names", Json::array({"removed entry"})}};
  return JsonBits(status, 4, kNames);
}

// The password is left out on purpose: only whether one is set.
Json Record(const RecordReader& record, std::size_t length,
            const std::optional<std::vector<std::uint8_t>>& setup) {
  const std::uint8_t method = record.Get(nr::kCompression);
  Json compression{{"value", method}, {"name", nullptr}};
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
  const bool full = length >= nr::kSize;
  out["groups_read_only"] = full ? JsonGroups(record.Get(nr::kGroupsReadOnly)) : Json(nullptr);
  out["area_mgr_status"] = full ? Status(record.Get(nr::kAreaMgrStatus)) : Json(nullptr);
  out["extension_mode"] = full ? Json(record.Get(nr::kExtensionMode)) : Json(nullptr);
  out["days_to_keep"] = full ? Json(record.Get(nr::kDaysToKeep)) : Json(nullptr);
  return out;
}

Json Index(const std::vector<std::uint8_t>& index, const std::map<std::size_t, FidoAddress>* nodes,
           const std::map<std::size_t, std::size_t>* number_at) {
  Json entries = Json::array();
  for (std::size_t i = 0; i < index.size() / ni::kSize; ++i) {
    const RecordReader entry(index.data() + i * ni::kSize, ni::kSize);
    const FidoAddress address = entry.Address(ni::kAddress);
    const std::uint32_t offset = entry.Get(ni::kOffset);
    Json e{{"entry", i + 1}, {"address", JsonAddress(address)}, {"offset", offset}};
    if (nodes) {
      const auto found = nodes->find(offset);
      e["node"] = found == nodes->end() ? Json(nullptr) : Json(number_at->at(offset));
      e["address_ok"] = found == nodes->end() ? Json(nullptr) : Json(found->second == address);
    }
    entries.push_back(std::move(e));
  }
  return Json{{"entries", std::move(entries)}, {"partial_entry_bytes", index.size() % ni::kSize}};
}

}  // namespace

Json JsonNodeFile(const Source& source) {
  const auto setup = source.ReadBeside("SETUP.VX");
  std::size_t length = nr::kSize;
  if (setup) {
    const SetupVersion v = VersionOfSetup(*setup);
    length = v.major == 1 && v.minor == 0 ? nr::kSizeV100 : nr::kSize;
  } else if (const std::size_t size = source.bytes.size();
             size % nr::kSize != 0 && size % nr::kSizeV100 == 0) {
    length = nr::kSizeV100;
  }
  Json out{{"record_length", length}, {"record_length_by", setup ? "SETUP.VX" : "size"}};
  Json nodes = Json::array();
  std::map<std::size_t, FidoAddress> address_at;
  std::map<std::size_t, std::size_t> number_at;
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    const RecordReader record = Slice(source.bytes, at, length);
    address_at[at] = record.Address(nr::kAddress);
    number_at[at] = nodes.size() + 1;
    Json node{{"number", nodes.size() + 1},
              {"offset", at},
              {"removed", record.Get(nr::kArchiveStatus) == nr::kStatusRemoved},
              {"complete", record.size() == length}};
    JsonMerge(node, Record(record, length, setup));
    nodes.push_back(std::move(node));
  }
  out["nodes"] = std::move(nodes);
  const auto index = source.ReadBeside("NODEFILE.VXX");
  if (!index) {
    out["index"] = nullptr;
    return out;
  }
  Json checked{{"file", source.Beside("NODEFILE.VXX")}, {"size", index->size()}};
  JsonMerge(checked, Index(*index, &address_at, &number_at));
  out["index"] = std::move(checked);
  return out;
}

Json JsonNodeIndex(const Source& source) { return Index(source.bytes, nullptr, nullptr); }

}  // namespace vx::dump
