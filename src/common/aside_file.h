#ifndef VX_COMMON_ASIDE_FILE_H_
#define VX_COMMON_ASIDE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// A new version of a file, written under a temporary name in the target's
/// directory and put in the target's place only by Commit. Until then the
/// target is untouched; a version not committed is removed, also when the
/// run stops half-way. Every operation answers a DOS error code.
class AsideFile {
 public:
  explicit AsideFile(FileSystem& files) : files_(files) {}
  ~AsideFile();
  AsideFile(const AsideFile&) = delete;
  AsideFile& operator=(const AsideFile&) = delete;

  /// Starts the new version of `target`. An existing target that may not be
  /// written is refused, as truncating it would be.
  [[nodiscard]] int Create(const std::string& target);
  /// Writes at the position; a short write counts as a disk write error.
  /// `put`, when given, receives the bytes that went out.
  [[nodiscard]] int Write(const void* data, std::size_t size, std::size_t* put = nullptr);
  /// Moves the position of the next Write.
  [[nodiscard]] int Seek(std::uint64_t offset);
  /// Forces the bytes out; the new version is then complete, still aside.
  [[nodiscard]] int Finish();
  /// Finish, then puts the new version in place.
  [[nodiscard]] int Commit();
  /// Removes the new version; the target stays as it was.
  void Drop();

 private:
  friend int CommitTogether(AsideFile& first, AsideFile& second, int* failed);
  [[nodiscard]] int Close();

  FileSystem& files_;
  std::unique_ptr<File> file_;
  std::string target_;
  std::string temporary_;
  bool finished_ = false;
};

/// Finishes both new versions (of one file system), then puts them in
/// place one right after the other, nothing ending the program in between:
/// a reader, or a run cut short, finds the old pair or the new one. Returns
/// 0, or the failure's code with `*failed` telling which of the two failed
/// (the first is in place only when the second failed going in).
[[nodiscard]] int CommitTogether(AsideFile& first, AsideFile& second, int* failed);

/// Records on their way into an aside file, gathered into pieces of 64 KiB
/// that are written as they fill: a run needs no image of the whole file,
/// and the bytes reach the file while later records are still being made.
/// A failed write is the run-time error stop at `write_location`.
class RecordStream {
 public:
  RecordStream(AsideFile& file, std::uint16_t write_location)
      : file_(file), write_location_(write_location) {}
  void Add(std::span<const std::uint8_t> record);
  /// Writes what is left.
  void Finish();

 private:
  static constexpr std::size_t kPiece = std::size_t{64} << 10;

  AsideFile& file_;
  std::uint16_t write_location_;
  std::vector<std::uint8_t> pending_;
};

/// The directory part of a DOS path text, up to its last '\', '/' or ':';
/// empty for a bare name.
std::string DirectoryPart(const std::string& path);

}  // namespace vx

#endif  // VX_COMMON_ASIDE_FILE_H_
