#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/text.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace nr = node_record;
namespace ni = node_index_entry;

namespace {

struct NodeAt {
  std::size_t offset = 0;
  FidoAddress address;
  bool removed = false;
};

/// The record length, from SETUP.VX beside the file when there is one
/// (only the 1.00 layout is shorter), else from the file's size.
std::size_t RecordLength(const Source& source,
                         const std::optional<std::vector<std::uint8_t>>& setup, Printer& out) {
  if (setup) {
    const SetupVersion v = VersionOfSetup(*setup);
    const std::size_t length = v.major == 1 && v.minor == 0 ? nr::kSizeV100 : nr::kSize;
    out.Field("record length", Dec(length) + " (SETUP.VX beside it: version " + Dec(v.major) + "." +
                                   Dec2(static_cast<unsigned>(v.minor)) + ")");
    return length;
  }
  const std::size_t size = source.bytes.size();
  const std::size_t length =
      size % nr::kSize != 0 && size % nr::kSizeV100 == 0 ? nr::kSizeV100 : nr::kSize;
  out.Field("record length", Dec(length) + " (by the file's size; no SETUP.VX beside it)");
  return length;
}

std::string Status(std::uint16_t status) {
  if (status == nr::kStatusRemoved) return Hex(status, 4) + " (removed entry)";
  static constexpr BitName kNames[] = {{nr::kStatusCrash, "crash"}, {nr::kStatusHold, "hold"}};
  return Bits(status, 4, kNames);
}

std::string ExtensionMode(std::uint8_t mode) {
  static constexpr const char* kDigits[] = {"0-9", "0-F", "0-Z"};
  return mode < 3 ? Dec(mode) + " (" + kDigits[mode] + ")" : Dec(mode);
}

void PrintRecord(const RecordReader& record, std::size_t length,
                 const std::optional<std::vector<std::uint8_t>>& setup, Printer& out) {
  out.Field("address", Address(record.Address(nr::kAddress)));
  out.Field("sysop", Quoted(record.Text(nr::kSysopName)));
  out.Field("password", record.Byte(nr::kPassword.offset) != 0 ? "set" : "not set");
  out.Field("groups read/write", GroupLetters(record.Get(nr::kGroupsReadWrite)));
  out.Field("options", Bits(record.Get(nr::kOptions), 4, bit_names::kNodeOptions));
  const std::uint8_t method = record.Get(nr::kCompression);
  std::string compression = Dec(method);
  if (setup && method < system_record::kCompressionMethods)
    compression +=
        " (" + Quoted(RecordReader(*setup).Text(system_record::CompressionName(method))) + ")";
  out.Field("compression", compression);
  out.Field("archive status", Status(record.Get(nr::kArchiveStatus)));
  const FidoAddress route = record.Address(nr::kRouteVia);
  out.Field("route via", route.zone == 0 ? "none" : Address(route));
  if (length < nr::kSize) {
    out.Line("read-only groups, AreaMgr status, extension mode, days to keep: not in this layout");
    return;
  }
  out.Field("groups read only", GroupLetters(record.Get(nr::kGroupsReadOnly)));
  out.Field("AreaMgr status", Status(record.Get(nr::kAreaMgrStatus)));
  out.Field("extension mode", ExtensionMode(record.Get(nr::kExtensionMode)));
  out.Field("days to keep", Dec(record.Get(nr::kDaysToKeep)));
}

std::vector<NodeAt> PrintRecords(const Source& source, Printer& out) {
  const auto setup = source.ReadBeside("SETUP.VX");
  const std::size_t length = RecordLength(source, setup, out);
  std::vector<NodeAt> nodes;
  for (std::size_t at = 0; at < source.bytes.size(); at += length) {
    const RecordReader record = Slice(source.bytes, at, length);
    const NodeAt node{at, record.Address(nr::kAddress),
                      record.Get(nr::kArchiveStatus) == nr::kStatusRemoved};
    nodes.push_back(node);
    Printer::Section section(out, "node " + Dec(nodes.size()) + " at offset " + Dec(at) +
                                      (node.removed ? " (removed entry)" : ""));
    if (record.size() < length)
      out.Warning("record cut short: " + Dec(record.size()) + " of " + Dec(length) +
                  " bytes, the rest read as zeros");
    PrintRecord(record, length, setup, out);
  }
  out.Field("nodes", Dec(nodes.size()));
  return nodes;
}

void PrintIndex(const std::vector<std::uint8_t>& index, const std::vector<NodeAt>* nodes,
                Printer& out) {
  const std::size_t count = index.size() / ni::kSize;
  if (index.size() % ni::kSize != 0)
    out.Warning("a partial entry at the end: " + Dec(index.size() % ni::kSize) + " of " +
                Dec(ni::kSize) + " bytes");
  if (index.size() > ni::kMaxFileSize)
    out.Warning("larger than " + Dec(ni::kMaxFileSize) + " bytes: more than the notify tool loads");
  std::map<std::size_t, std::size_t> node_at;  // offset -> node number
  if (nodes)
    for (std::size_t n = 0; n < nodes->size(); ++n) node_at[(*nodes)[n].offset] = n + 1;
  std::map<std::size_t, std::size_t> entry_of_node;
  std::map<std::tuple<int, int, int, int>, std::size_t> entry_of_address;

  for (std::size_t i = 0; i < count; ++i) {
    const RecordReader entry(index.data() + i * ni::kSize, ni::kSize);
    const FidoAddress address = entry.Address(ni::kAddress);
    const std::uint32_t offset = entry.Get(ni::kOffset);
    const std::string name = "entry " + Dec(i + 1);
    std::string text = Address(address) + ", offset " + Dec(offset);
    const auto [first, fresh_address] = entry_of_address.emplace(
        std::tuple(address.zone, address.net, address.node, address.point), i + 1);
    if (!nodes) {
      out.Field(name, text);
    } else if (const auto found = node_at.find(offset); found == node_at.end()) {
      out.Field(name, text);
      out.Warning(name + ": offset " + Dec(offset) + " is not the start of a node record");
    } else {
      const NodeAt& node = (*nodes)[found->second - 1];
      const bool same = node.address == address;
      out.Field(name, text + ", node " + Dec(found->second) + (same ? " ok" : " differs"));
      if (!same) out.Warning(name + ": the record there is " + Address(node.address));
      const auto [earlier, fresh] = entry_of_node.emplace(found->second, i + 1);
      if (!fresh) out.Warning(name + ": the same record as entry " + Dec(earlier->second));
    }
    if (!fresh_address)
      out.Warning(name + ": the same address as entry " + Dec(first->second) +
                  ", which the lookup finds first");
  }
  out.Field("entries", Dec(count));
  if (!nodes) return;
  for (std::size_t n = 0; n < nodes->size(); ++n)
    if (!entry_of_node.count(n + 1) && !(*nodes)[n].removed)
      out.Warning("node " + Dec(n + 1) + " (" + Address((*nodes)[n].address) +
                  ") has no index entry");
}

}  // namespace

void DumpNodeFile(const Source& source, Printer& out) {
  const std::vector<NodeAt> nodes = PrintRecords(source, out);
  const std::string index_path = source.Beside("NODEFILE.VXX");
  const auto index = source.ReadBeside("NODEFILE.VXX");
  if (!index) {
    out.Line("no NODEFILE.VXX beside it");
    return;
  }
  Printer::Section section(out, "index " + index_path + " (" + Dec(index->size()) + " bytes)");
  PrintIndex(*index, &nodes, out);
}

void DumpNodeIndex(const Source& source, Printer& out) { PrintIndex(source.bytes, nullptr, out); }

}  // namespace vx::dump
