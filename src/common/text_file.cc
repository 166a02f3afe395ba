#include "common/text_file.h"

#include <algorithm>
#include <cstring>

#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {
constexpr std::uint16_t kReadLocation = 0x0101;
constexpr std::uint16_t kCloseLocation = 0x0102;
constexpr char kCtrlZ = '\x1A';
}  // namespace

TextFileReader::~TextFileReader() {
  if (file_) CloseUnchecked(*file_);
}

int TextFileReader::Open(FileSystem& files, const std::string& path) {
  if (file_) CloseUnchecked(*file_);
  file_.reset();
  data_.clear();
  position_ = 0;
  ended_ = true;
  const int error = files.Open(path, OpenMode::kRead, &file_);
  if (error != 0) {
    file_.reset();
    return error;
  }
  data_.reserve(kChunk);
  ended_ = false;
  return 0;
}

void TextFileReader::Close() {
  data_.clear();
  position_ = 0;
  CloseFile();
}

void TextFileReader::CloseFile() {
  ended_ = true;
  if (!file_) return;
  const int code = file_->Close();
  file_.reset();
  CheckIo(code, kCloseLocation);
}

bool TextFileReader::Fill() {
  if (ended_) return false;
  // What has been read goes; the piece comes after what is still held.
  data_.erase(data_.begin(), data_.begin() + static_cast<long>(position_));
  position_ = 0;
  const std::size_t held = data_.size();
  // A whole piece, or the rest of the file: a file smaller than a piece is
  // then known to be held whole.
  std::size_t piece = 0, got = 0;
  do {
    data_.resize(held + kChunk);
    const int code = file_->Read(data_.data() + held + piece, kChunk - piece, &got);
    data_.resize(held + piece + got);
    CheckIo(code, kReadLocation);
    // Ctrl-Z ends a DOS text file.
    if (const void* eof = got == 0 ? nullptr : std::memchr(data_.data() + held + piece, kCtrlZ, got)) {
      data_.resize(static_cast<std::size_t>(static_cast<const char*>(eof) - data_.data()));
      got = 0;
    }
    piece = data_.size() - held;
  } while (got > 0 && piece < kChunk);
  if (got == 0) CloseFile();
  return piece > 0;
}

bool TextFileReader::AtEnd() {
  while (position_ >= data_.size())
    if (!Fill()) return true;
  return false;
}

std::size_t TextFileReader::LinesLeft() const {
  if (!ended_) return kUnknownLines;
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
  // The line ends at the first CR or LF; past 255 characters the rest of
  // it is passed over piece by piece, however long it is.
  for (;;) {
    const char* start = data_.data() + position_;
    const std::size_t held = data_.size() - position_;
    std::size_t length = held;
    if (const void* lf = std::memchr(start, '\n', held))
      length = static_cast<std::size_t>(static_cast<const char*>(lf) - start);
    if (const void* cr = std::memchr(start, '\r', length))
      length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
    if (line->size() < kMaxText)
      line->append(start, std::min(length, kMaxText - line->size()));
    position_ += length;
    if (length < held) break;  // the line end is held
    if (AtEnd()) return true;  // a last line without an end
  }
  const char first = data_[position_++];
  if (first == '\r' && !AtEnd() && data_[position_] == '\n') ++position_;
  return true;
}

}  // namespace vx
