#include "common/text_file.h"

#include <algorithm>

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
  char chunk[65536];
  for (;;) {
    std::size_t got = 0;
    CheckIo(file->Read(chunk, sizeof chunk, &got), kReadLocation);
    if (got == 0) break;
    data_.insert(data_.end(), chunk, chunk + got);
  }
  CheckIo(file->Close(), kCloseLocation);
  // Ctrl-Z ends a DOS text file.
  auto eof = std::find(data_.begin(), data_.end(), '\x1A');
  data_.erase(eof, data_.end());
  return 0;
}

bool TextFileReader::ReadLine(std::string* line) {
  line->clear();
  if (AtEnd()) return false;
  std::size_t end = position_;
  while (end < data_.size() && data_[end] != '\r' && data_[end] != '\n') ++end;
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
