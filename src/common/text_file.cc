#include "common/text_file.h"

#include <algorithm>
#include <cstring>

#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {
constexpr std::uint16_t kReadLocation = 0x0101;
constexpr std::uint16_t kCloseLocation = 0x0102;
}  // namespace

int TextFileReader::Open(FileSystem& files, const std::string& path) {
  data_.clear();
  position_ = 0;
  std::unique_ptr<File> file;
  int error = files.Open(path, OpenMode::kRead, &file);
  if (error != 0) return error;
  // The size is a hint for the room only: the reads decide.
  constexpr std::size_t kChunk = 65536;
  std::uint64_t size = 0;
  if (file->Size(&size) == 0 && size < (std::uint64_t{1} << 30))
    data_.reserve(static_cast<std::size_t>(size) + kChunk);
  for (;;) {
    const std::size_t held = data_.size();
    data_.resize(held + kChunk);
    std::size_t got = 0;
    const int code = file->Read(data_.data() + held, kChunk, &got);
    data_.resize(held + got);
    CheckIo(code, kReadLocation);
    if (got == 0) break;
  }
  CheckIo(file->Close(), kCloseLocation);
  // Ctrl-Z ends a DOS text file.
  if (const void* eof = data_.empty() ? nullptr : std::memchr(data_.data(), '\x1A', data_.size()))
    data_.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - data_.data()));
  return 0;
}

std::size_t TextFileReader::LinesLeft() const {
  std::size_t lines = 0;
  for (std::size_t at = position_; at < data_.size(); ++lines) {
    const void* lf = std::memchr(data_.data() + at, '\n', data_.size() - at);
    if (!lf) return lines + 1;
    at = static_cast<std::size_t>(static_cast<const char*>(lf) - data_.data()) + 1;
  }
  return lines;
}

bool TextFileReader::ReadLine(std::string* line) {
  line->clear();
  if (AtEnd()) return false;
  // The line ends at the first CR or LF.
  const char* start = data_.data() + position_;
  std::size_t length_left = data_.size() - position_;
  if (const void* lf = std::memchr(start, '\n', length_left))
    length_left = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
  if (const void* cr = std::memchr(start, '\r', length_left))
    length_left = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
  const std::size_t end = position_ + length_left;
  std::size_t length = std::min(end - position_, kMaxText);
  line->assign(data_.data() + position_, length);
  position_ = end;
  if (position_ < data_.size()) {
    char first = data_[position_++];
    if (first == '\r' && position_ < data_.size() && data_[position_] == '\n') ++position_;
  }
  return true;
}

}  // namespace vx
