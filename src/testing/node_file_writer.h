#ifndef VX_TESTING_NODE_FILE_WRITER_H_
#define VX_TESTING_NODE_FILE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/fido_address.h"
#include "formats/node_file.h"

namespace vx::testing {

class MemoryFileSystem;

/// Readable values of one node of NODEFILE.VX.
struct NodeSpec {
  FidoAddress address;
  std::string sysop_name;
  std::string password;
  std::uint32_t groups_read_write = 0;  ///< see GroupBits
  std::uint16_t options = 0;
  std::uint8_t compression = 0;  ///< 0-based method
  std::uint16_t archive_status = 0;
  FidoAddress route_via;
  std::uint32_t groups_read_only = 0;
  std::uint16_t area_mgr_status = 0;
  std::uint8_t extension_mode = 0;
  std::uint16_t days_to_keep = 0;
};

/// One NODEFILE.VXX entry as written.
struct NodeIndexSpec {
  FidoAddress address;
  std::uint32_t offset = 0;
};

/// NODEFILE.VX and its index NODEFILE.VXX from readable values. Records
/// follow each other from `first_record` on.
struct NodeFile {
  std::size_t first_record = 0;
  std::size_t record_length = node_record::kSize;  ///< 90 for the 1.00 layout
  std::vector<NodeSpec> nodes;

  /// Damage: NODEFILE.VX cut to this many bytes.
  std::optional<std::size_t> cut_at;
  /// Damage: index entries written instead of the computed ones.
  std::optional<std::vector<NodeIndexSpec>> index;

  std::uint32_t RecordOffset(std::size_t i) const;
  std::vector<NodeIndexSpec> IndexEntries() const;

  /// NODEFILE.VX.
  std::vector<std::uint8_t> Bytes() const;
  /// NODEFILE.VXX: `index` when set, else the computed entries.
  std::vector<std::uint8_t> IndexBytes() const;
  /// Writes NODEFILE.VX and NODEFILE.VXX into `host_dir`.
  void AddTo(MemoryFileSystem& files, const std::string& host_dir) const;
};

std::vector<std::uint8_t> NodeIndexBytes(const std::vector<NodeIndexSpec>& entries);
/// One node record of `length` bytes (fields beyond it are left out).
std::vector<std::uint8_t> NodeRecordBytes(const NodeSpec& node, std::size_t length);
/// The group bit set of the letters 'A'..'Z' in `letters` ("ACZ").
std::uint32_t GroupBits(std::string_view letters);

}  // namespace vx::testing

#endif  // VX_TESTING_NODE_FILE_WRITER_H_
