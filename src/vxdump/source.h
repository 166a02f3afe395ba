#ifndef VX_VXDUMP_SOURCE_H_
#define VX_VXDUMP_SOURCE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record.h"
#include "platform/file_system.h"

namespace vx::dump {

/// How MESSAGES.RA is read: by its size (and CONFIG.RA beside it), or as
/// the command line says.
enum class RaLayout { kBySize, kVersion1, kVersion2 };

/// A file being printed, whole in memory, with access to the files beside it.
struct Source {
  FileSystem& files;
  std::string path;
  std::vector<std::uint8_t> bytes;
  RaLayout ra_layout = RaLayout::kBySize;

  RecordReader Reader() const { return RecordReader(bytes.data(), bytes.size()); }
  /// The path of `name` in this file's directory.
  std::string Beside(std::string_view name) const;
  /// That file's bytes; nothing when it cannot be read.
  std::optional<std::vector<std::uint8_t>> ReadBeside(std::string_view name) const;
};

/// Reads a whole file; answers the DOS error code (0 = read).
int ReadWholeFile(FileSystem& files, const std::string& path, std::vector<std::uint8_t>* bytes);

/// Bytes `offset`..`offset + size` of `bytes`, cut at its end.
RecordReader Slice(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t size);

}  // namespace vx::dump

#endif  // VX_VXDUMP_SOURCE_H_
