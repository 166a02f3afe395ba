/*
 * Prints a node file and its index as labelled text. DumpNodeFile prints the records through
 * PrintRecords, which returns where they lie, and hands that list to PrintIndex to check the index
 * beside the file against it. DumpNodeIndex prints an index by itself, with no records to check.
 * SETUP.VX beside the file serves twice: its version goes into the choice of record length, and it
 * holds the names of the compression methods. Damage is printed as a warning in place and the dump
 * goes on.
 */
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "formats/node_file.h"
#include "formats/setup_vx.h"
#include "vxdump/bit_names.h"
#include "vxdump/decoded.h"
#include "vxdump/dumps.h"

namespace vx::dump {
namespace nr = node_record;
namespace ni = node_index_entry;

namespace {

std::string Status(std::uint16_t status) {
  // Tested before the bits because 0xFFFF has all of them set and would otherwise come out as
  // crash, hold and a row of unnamed bits.
  if (status == nr::kStatusRemoved) return Hex(status, 4) + " (removed entry)";
  static constexpr BitName kNames[] = {{nr::kStatusCrash, "crash"}, {nr::kStatusHold, "hold"}};
  return Bits(status, 4, kNames);
}

std::string ExtensionMode(std::uint8_t mode) {
  static constexpr const char* kDigits[] = {"0-9", "0-F", "0-Z"};
  // The bound keeps the index inside kDigits: 2 gives "2 (0-Z)", while 7 gives "7" alone.
  return mode < 3 ? Dec(mode) + " (" + kDigits[mode] + ")" : Dec(mode);
}

void PrintRecord(const RecordReader& record, std::size_t length,
                 const std::optional<std::vector<std::uint8_t>>& setup, Printer& out) {
  out.Field("address", Address(record.Address(nr::kAddress)));
  out.Field("sysop", Quoted(record.Text(nr::kSysopName)));
  // The first byte is enough to tell whether a password is set. The text itself must not reach the
  // output; a test searches the printed lines for it.
  out.Field("password", record.Byte(nr::kPassword.offset) != 0 ? "set" : "not set");
  out.Field("groups read/write", GroupLetters(record.Get(nr::kGroupsReadWrite)));
  out.Field("options", Bits(record.Get(nr::kOptions), 4, bit_names::kNodeOptions));
  const std::uint8_t method = record.Get(nr::kCompression);
  std::string compression = Dec(method);
  // The name comes from SETUP.VX, so without that file, or for a method past its table, the number
  // stands alone.
  if (setup && method < system_record::kCompressionMethods)
    compression +=
        " (" + Quoted(RecordReader(*setup).Text(system_record::CompressionName(method))) + ")";
  out.Field("compression", compression);
  out.Field("archive status", Status(record.Get(nr::kArchiveStatus)));
  const FidoAddress route = record.Address(nr::kRouteVia);
  out.Field("route via", route.zone == 0 ? "none" : Address(route));
  // A 90-byte record ends before these fields; reading on would print zeros as if they were
  // stored.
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
  // Not const, so that the nodes can be moved out at the end.
  NodeFileWalk walk = WalkNodeFile(source, setup);
  const std::size_t length = walk.record_length;
  if (const auto& v = walk.setup_version)
    out.Field("record length", Dec(length) + " (SETUP.VX beside it: version " + Dec(v->major) +
                                   "." + Dec2(static_cast<unsigned>(v->minor)) + ")");
  else
    out.Field("record length", Dec(length) + " (by the file's size; no SETUP.VX beside it)");
  for (std::size_t n = 0; n < walk.nodes.size(); ++n) {
    const NodeAt& node = walk.nodes[n];
    const RecordReader record = Slice(source.bytes, node.offset, length);
    // Lives to the end of the loop body, so the warning and the fields are indented under this
    // heading.
    Printer::Section section(out, "node " + Dec(n + 1) + " at offset " + Dec(node.offset) +
                                      (node.removed ? " (removed entry)" : ""));
    if (!node.complete)
      out.Warning("record cut short: " + Dec(record.size()) + " of " + Dec(length) +
                  " bytes, the rest read as zeros");
    PrintRecord(record, length, setup, out);
  }
  out.Field("nodes", Dec(walk.nodes.size()));
  // A plain return would copy a member of a local, so the move is spelled out.
  return std::move(walk.nodes);
}

// nodes is null when the index is dumped alone; entries then show address and offset, and the
// checks against records are left out.
void PrintIndex(const std::vector<std::uint8_t>& index, const std::vector<NodeAt>* nodes,
                Printer& out) {
  const std::size_t count = index.size() / ni::kSize;
  // Bytes after the last whole entry are reported, not decoded: with 12-byte entries, 25 bytes
  // give 2 entries and 1 byte over.
  if (index.size() % ni::kSize != 0)
    out.Warning("a partial entry at the end: " + Dec(index.size() % ni::kSize) + " of " +
                Dec(ni::kSize) + " bytes");
  if (index.size() > ni::kMaxFileSize)
    out.Warning("larger than " + Dec(ni::kMaxFileSize) + " bytes: more than the notify tool loads");
  const NodeIndexCheck check = CheckNodeIndex(index, nodes);
  for (std::size_t i = 0; i < check.entries.size(); ++i) {
    const NodeIndexEntry& e = check.entries[i];
    const std::string name = "entry " + Dec(i + 1);
    std::string text = Address(e.address) + ", offset " + Dec(e.offset);
    if (!nodes) {
      out.Field(name, text);
    } else if (!e.node) {
      out.Field(name, text);
      out.Warning(name + ": offset " + Dec(e.offset) + " is not the start of a node record");
    } else {
      out.Field(name, text + ", node " + Dec(*e.node) + (e.address_ok ? " ok" : " differs"));
      // Node numbers count from 1 and the vector from 0, hence the - 1.
      if (!e.address_ok)
        out.Warning(name + ": the record there is " + Address((*nodes)[*e.node - 1].address));
      if (e.same_record_as)
        out.Warning(name + ": the same record as entry " + Dec(*e.same_record_as));
    }
    // Compares entries with each other and needs no records, so it also runs for an index alone.
    if (e.same_address_as)
      out.Warning(name + ": the same address as entry " + Dec(*e.same_address_as) +
                  ", which the lookup finds first");
  }
  out.Field("entries", Dec(count));
  // The body dereferences nodes, so this list has to be empty when nodes is null.
  for (const std::size_t n : check.unindexed)
    out.Warning("node " + Dec(n) + " (" + Address((*nodes)[n - 1].address) +
                ") has no index entry");
}

}  // namespace

void DumpNodeFile(const Source& source, Printer& out) {
  const std::vector<NodeAt> nodes = PrintRecords(source, out);
  const std::string index_path = source.Beside("NODEFILE.VXX");
  const auto index = source.ReadBeside("NODEFILE.VXX");
  // An absent index is stated as a plain line, not as a warning.
  if (!index) {
    out.Line("no NODEFILE.VXX beside it");
    return;
  }
  Printer::Section section(out, "index " + index_path + " (" + Dec(index->size()) + " bytes)");
  PrintIndex(*index, &nodes, out);
}

void DumpNodeIndex(const Source& source, Printer& out) { PrintIndex(source.bytes, nullptr, out); }

}  // namespace vx::dump
