#ifndef VX_TESTING_AREA_FILE_WRITER_H_
#define VX_TESTING_AREA_FILE_WRITER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fido_address.h"
#include "formats/area_file.h"

namespace vx::testing {

class MemoryFileSystem;

/// Readable values of one area of AREAFILE.VX.
struct AreaSpec {
  std::string tag;
  std::string description;
  std::string path;
  std::string origin;  ///< empty = none
  std::uint16_t board = 0;
  char group = 'A';
  std::uint16_t options = 0;
  std::uint8_t origin_number = 0;
  std::uint8_t aka = 0;  ///< 0-based
  std::uint16_t count_limit = 0;
  std::uint8_t age_limit = 0;
  std::uint8_t received_age_limit = 0;
  std::uint8_t area_kind = 0;
  std::uint8_t storage_kind = 0;
  std::uint8_t options2 = 0;
  std::vector<FidoAddress> links;  ///< into the first slots; extra ones are dropped
  std::optional<std::uint16_t> number;  ///< index area number; unset = 1-based position
  /// All 51 bytes of the tag field, bytes after the NUL included; replaces
  /// `tag` in the record (the index CRC is still made from `tag`).
  std::optional<std::array<std::uint8_t, 51>> raw_tag;
};

/// One AREAFILE.VXX entry as written.
struct AreaIndexSpec {
  std::uint32_t tag_crc = 0;
  std::uint16_t number = 0;
  std::uint32_t offset = 0;
};

/// AREAFILE.VX and its index AREAFILE.VXX from readable values. Areas are
/// stored in order from `first_block` on, each a record of `record_length`
/// bytes followed by `link_slots` link slots.
struct AreaFile {
  std::uint16_t first_block = area_file_header::kSize;
  std::uint16_t record_length = area_record::kSize;  ///< 242 for the 1.00 layout
  std::uint16_t link_slots = 0;
  std::vector<AreaSpec> areas;

  /// Damage: header values written instead of the layout's own.
  std::optional<std::uint16_t> stated_first_block, stated_record_length, stated_link_slots;
  /// Damage: AREAFILE.VX cut to this many bytes.
  std::optional<std::size_t> cut_at;
  /// Damage: index entries written instead of the computed ones.
  std::optional<std::vector<AreaIndexSpec>> index;

  std::size_t BlockSize() const;
  /// Offset of area i's record (0-based) in AREAFILE.VX.
  std::uint32_t RecordOffset(std::size_t i) const;
  /// The index as computed from the areas, in their order.
  std::vector<AreaIndexSpec> IndexEntries() const;

  /// AREAFILE.VX.
  std::vector<std::uint8_t> Bytes() const;
  /// AREAFILE.VXX: `index` when set, else the computed entries.
  std::vector<std::uint8_t> IndexBytes() const;
  /// Writes AREAFILE.VX and AREAFILE.VXX into `host_dir`.
  void AddTo(MemoryFileSystem& files, const std::string& host_dir) const;
};

/// The bytes of index entries.
std::vector<std::uint8_t> AreaIndexBytes(const std::vector<AreaIndexSpec>& entries);
/// One area record of `length` bytes (fields beyond it are left out).
std::vector<std::uint8_t> AreaRecordBytes(const AreaSpec& area, std::size_t length);

}  // namespace vx::testing

#endif  // VX_TESTING_AREA_FILE_WRITER_H_
