#include "config/area_file_image.h"

#include <algorithm>

#include "common/program_stop.h"

namespace vx {
namespace {

// Reads until `size` bytes came or the file ends.
int ReadAll(File& file, std::uint8_t* buffer, std::size_t size, std::size_t* total) {
  *total = 0;
  while (*total < size) {
    std::size_t got = 0;
    if (int code = file.Read(buffer + *total, size - *total, &got); code != 0) return code;
    if (got == 0) break;
    *total += got;
  }
  return 0;
}

}  // namespace

void CopyRecordBytes(const RecordReader& record, std::size_t offset, std::span<std::uint8_t> out) {
  const std::span<const std::uint8_t> bytes = record.bytes();
  std::size_t part = 0;
  if (offset < bytes.size()) {
    part = std::min(out.size(), bytes.size() - offset);
    std::copy_n(bytes.data() + offset, part, out.data());
  }
  std::fill(out.begin() + static_cast<long>(part), out.end(), 0);
}

void CheckAreaFileIo(const AreaFileError& error, std::uint16_t seek_location) {
  const auto read_location = static_cast<std::uint16_t>(seek_location + 1);
  CheckIo(error.code, error.in_seek ? seek_location : read_location);
}

AreaFileError AreaFileImage::Load(File& file, std::optional<std::uint64_t> size) {
  Release();
  if (!size) {
    // A file that cannot tell its size is read record by record, as it
    // always could be.
    std::uint64_t told = 0;
    if (file.Size(&told) != 0) return {};
    size = told;
  }
  if (*size > kMaxBytes) return {};
  loaded_ = true;
  if (*size == 0) return {};
  if (int code = file.Seek(0); code != 0) {
    Release();
    return {code, true};
  }
  bytes_ = ByteBuffer(static_cast<std::size_t>(*size));
  if (int code = ReadAll(file, bytes_.data(), static_cast<std::size_t>(*size), &size_); code != 0) {
    Release();
    return {code, false};
  }
  return {};
}

void AreaFileImage::Release() {
  bytes_ = ByteBuffer();
  size_ = 0;
  loaded_ = false;
}

// Fast path: the sorted folder walks of VX2FD and VX2IM (fd_folders.cc,
// im_folders.cc) jump about the image in group order, so each asks for the
// next record's cache lines while it converts this one. A hint only: it
// must change nothing a run does. The drivers' tests
// AreaFileReadRecordByRecordGivesTheSameRun compare GROUPSORT runs from the
// image with runs read record by record, where this does nothing. Part of
// the converters' 9.5/13.5/12.6 -> 6.3/9.4/8.6 ms (bench/README.md).
// Benchmark (scripts/bench) before changing it.
void AreaFileImage::Prefetch(std::uint64_t offset, std::size_t length) const {
  if (!loaded_ || offset >= size_) return;
  const std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(offset + length, size_));
  constexpr std::size_t kLine = 64;
  for (auto at = static_cast<std::size_t>(offset); at < end; at += kLine)
    __builtin_prefetch(bytes_.data() + at);
}

AreaFileError AreaFileImage::Record(File& file, std::uint64_t offset,
                                    std::span<std::uint8_t> scratch, RecordReader* record) const {
  const std::size_t length = scratch.size();
  if (loaded_) {
    if (offset <= size_ && length <= size_ - offset) {
      *record = RecordReader(bytes_.data() + offset, length);
      return {};
    }
    const std::size_t from = static_cast<std::size_t>(std::min<std::uint64_t>(offset, size_));
    const std::size_t part = std::min(length, size_ - from);
    std::copy_n(bytes_.data() + from, part, scratch.begin());
    std::fill(scratch.begin() + static_cast<long>(part), scratch.end(), 0);
    *record = RecordReader(scratch.data(), length);
    return {};
  }
  std::fill(scratch.begin(), scratch.end(), 0);
  *record = RecordReader(scratch.data(), length);
  if (int code = file.Seek(offset); code != 0) return {code, true};
  std::size_t total = 0;
  if (int code = ReadAll(file, scratch.data(), length, &total); code != 0) return {code, false};
  return {};
}

}  // namespace vx
