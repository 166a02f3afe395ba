#ifndef VX_CONFIG_AREA_FILE_IMAGE_H_
#define VX_CONFIG_AREA_FILE_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "common/record.h"
#include "platform/byte_buffer.h"
#include "platform/file_system.h"

namespace vx {

/// Copies out.size() bytes of `record` from `offset` on into `out`; bytes
/// past the end of the record read as zeros.
void CopyRecordBytes(const RecordReader& record, std::size_t offset, std::span<std::uint8_t> out);

/// A failed seek or read of the area file; code 0 = none. The code alone
/// would not say which of the two run-time error locations applies.
struct [[nodiscard]] AreaFileError {
  int code = 0;
  bool in_seek = false;
};

/// Ends the run at a failed seek or read: the run-time error stop at
/// `seek_location` for the seek, at the location after it for the read.
void CheckAreaFileIo(const AreaFileError& error, std::uint16_t seek_location);

/// AREAFILE.VX for a walk over its areas: the whole file taken in by one
/// seek and one read when it is small enough, else each record read from
/// the open file where it lies.
class AreaFileImage {
 public:
  /// Larger files are read record by record.
  static constexpr std::uint64_t kMaxBytes = std::uint64_t{32} << 20;

  /// Takes in the first `size` bytes of `file`, or as many as the file
  /// tells when `size` is not given. Without a size, or above kMaxBytes,
  /// nothing is read and Record goes to the file.
  AreaFileError Load(File& file, std::optional<std::uint64_t> size);
  bool loaded() const { return loaded_; }
  void Release();

  /// The scratch.size() bytes at `offset`, zeros past the end of the file:
  /// from the image when loaded, else by one seek and reads of `file`. The
  /// view lasts as long as the image and `scratch`.
  AreaFileError Record(File& file, std::uint64_t offset, std::span<std::uint8_t> scratch,
                       RecordReader* record) const;
  /// A walk in another order than the file's tells the image the record it
  /// takes next, so that its bytes are on their way meanwhile.
  void Prefetch(std::uint64_t offset, std::size_t length) const;

 private:
  ByteBuffer bytes_;
  std::size_t size_ = 0;
  bool loaded_ = false;
};

}  // namespace vx

#endif  // VX_CONFIG_AREA_FILE_IMAGE_H_
