/*
 * Turns node values into the bytes of a node file and its index. Records are laid end to end after
 * a zeroed lead-in, and the computed index pairs each node's address with the offset its record
 * gets by the same arithmetic. The damage settings act on one file each: the cut shortens the node
 * file, the replacement entries change the index. AddTo puts both results into a fake file system.
 */
#include "testing/node_file_writer.h"

#include "common/record.h"
#include "testing/fake_platform.h"

namespace vx::testing {

std::vector<std::uint8_t> NodeRecordBytes(const NodeSpec& node, std::size_t length) {
  namespace nr = node_record;
  std::vector<std::uint8_t> bytes(length, 0);
  RecordWriter w(bytes);
  w.SetAddress(nr::kAddress, node.address);
  w.SetText(nr::kSysopName, node.sysop_name);
  // The password is NUL-terminated within its field.
  w.SetText(nr::kPassword, node.password.substr(0, nr::kPassword.width - 1));
  w.Set(nr::kGroupsReadWrite, node.groups_read_write);
  w.Set(nr::kOptions, node.options);
  w.Set(nr::kCompression, node.compression);
  w.Set(nr::kArchiveStatus, node.archive_status);
  w.SetAddress(nr::kRouteVia, node.route_via);
  w.Set(nr::kGroupsReadOnly, node.groups_read_only);
  w.Set(nr::kAreaMgrStatus, node.area_mgr_status);
  w.Set(nr::kExtensionMode, node.extension_mode);
  w.Set(nr::kDaysToKeep, node.days_to_keep);
  return bytes;
}

std::vector<std::uint8_t> NodeIndexBytes(const std::vector<NodeIndexSpec>& entries) {
  namespace ie = node_index_entry;
  std::vector<std::uint8_t> bytes(entries.size() * ie::kSize, 0);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The writer covers a single entry, so the field offsets count from that entry's start and not
    // from the start of the index.
    RecordWriter w(bytes.data() + i * ie::kSize, ie::kSize);
    w.SetAddress(ie::kAddress, entries[i].address);
    w.Set(ie::kOffset, entries[i].offset);
  }
  return bytes;
}

// Bit 0 stands for 'A' and bit 25 for 'Z', so "ACZ" gives 0x02000005. Other characters, lower case
// included, are skipped, and a repeated letter changes nothing.
std::uint32_t GroupBits(std::string_view letters) {
  std::uint32_t bits = 0;
  for (char c : letters)
    if (c >= 'A' && c <= 'Z') bits |= std::uint32_t{1} << (c - 'A');
  return bits;
}

// With first_record 4 and record_length 90, record 1 starts at 94. Bytes must keep the same
// spacing, or the index would point into the wrong record.
std::uint32_t NodeFile::RecordOffset(std::size_t i) const {
  return static_cast<std::uint32_t>(first_record + i * record_length);
}

std::vector<NodeIndexSpec> NodeFile::IndexEntries() const {
  std::vector<NodeIndexSpec> entries;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    entries.push_back({nodes[i].address, RecordOffset(i)});
  return entries;
}

std::vector<std::uint8_t> NodeFile::Bytes() const {
  std::vector<std::uint8_t> bytes(first_record, 0);
  for (const NodeSpec& node : nodes) {
    std::vector<std::uint8_t> record = NodeRecordBytes(node, record_length);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  // A cut at or past the end leaves the file whole. Index offsets ignore the cut, so they may
  // point beyond the shortened file.
  if (cut_at && *cut_at < bytes.size()) bytes.resize(*cut_at);
  return bytes;
}

std::vector<std::uint8_t> NodeFile::IndexBytes() const {
  return NodeIndexBytes(index ? *index : IndexEntries());
}

void NodeFile::AddTo(MemoryFileSystem& files, const std::string& host_dir) const {
  std::string dir = host_dir;
  if (!dir.empty() && dir.back() != '/') dir += '/';
  files.AddFile(dir + "NODEFILE.VX", Bytes());
  files.AddFile(dir + "NODEFILE.VXX", IndexBytes());
}

}  // namespace vx::testing
