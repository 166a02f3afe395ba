/*
 * Replaces a file as a whole: Create opens a temporary file, Write and Seek work on it, and Commit
 * syncs, closes and moves it over the target, in that order. A non-empty temporary_ marks a
 * version still aside, which Drop removes, so it is cleared once the move has succeeded.
 * RecordStream sits in front of Write and turns an error code into a program stop; its Finish must
 * run before Commit, or the last records are missing.
 */
#include "common/aside_file.h"

#include "common/program_stop.h"

namespace vx {

std::string DirectoryPart(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

AsideFile::~AsideFile() { Drop(); }

int AsideFile::Create(const std::string& target) {
  Drop();
  std::unique_ptr<File> existing;
  // Opened only to learn whether the target may be written, then closed unused; a missing target
  // is fine.
  if (int code = files_.Open(target, OpenMode::kReadWrite, &existing); code == 0) {
    CloseUnchecked(*existing);
  } else if (code != dos_error::kFileNotFound) {
    return code;
  }
  if (int code = files_.CreateAside(target, &file_, &temporary_); code != 0) {
    file_.reset();
    temporary_.clear();
    return code;
  }
  target_ = target;
  finished_ = false;
  return 0;
}

int AsideFile::Write(const void* data, std::size_t size, std::size_t* put) {
  std::size_t written = 0;
  if (put == nullptr) put = &written;
  *put = 0;
  if (!file_) return dos_error::kFileNotOpen;
  if (int code = file_->Write(data, size, put); code != 0) return code;
  return *put == size ? 0 : dos_error::kDiskWrite;
}

int AsideFile::Seek(std::uint64_t offset) {
  return file_ ? file_->Seek(offset) : dos_error::kFileNotOpen;
}

int AsideFile::Finish() {
  // Lets Commit be called again after a failed Replace, when the file is already closed.
  if (finished_) return 0;
  if (!file_) return dos_error::kFileNotOpen;
  if (int code = file_->Sync(); code != 0) return code;
  finished_ = true;
  return 0;
}

int AsideFile::Close() {
  if (!file_) return 0;
  const int closed = file_->Close();
  file_.reset();
  return closed;
}

int AsideFile::Commit() {
  if (int code = Finish(); code != 0) return code;
  if (int code = Close(); code != 0) return code;
  if (int code = files_.Replace(temporary_, target_); code != 0) return code;
  temporary_.clear();
  return 0;
}

int CommitTogether(AsideFile& first, AsideFile& second, int* failed) {
  AsideFile* files[] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    *failed = i;
    if (int code = files[i]->Finish(); code != 0) return code;
    if (int code = files[i]->Close(); code != 0) return code;
  }
  std::size_t step = 0;
  const int code = first.files_.ReplaceTogether(
      {{first.temporary_, first.target_}, {second.temporary_, second.target_}}, &step);
  // Step 1 means the first file is in place and only the second failed, so only the second is left
  // for Drop to remove.
  if (code == 0 || step == 1) first.temporary_.clear();
  if (code == 0) second.temporary_.clear();
  *failed = static_cast<int>(step);
  return code;
}

void AsideFile::Drop() {
  if (!temporary_.empty()) {
    // One that cannot go now is swept as stale by a later run.
    (void)files_.Remove(temporary_);
    temporary_.clear();
  }
  if (file_) {
    CloseUnchecked(*file_);
    file_.reset();
  }
}

void RecordStream::Add(std::span<const std::uint8_t> record) {
  // Flushes before adding, so no record is split between two writes.
  if (pending_.size() + record.size() > kPiece) {
    Finish();
    pending_.reserve(kPiece);
  }
  pending_.insert(pending_.end(), record.begin(), record.end());
}

void RecordStream::Finish() {
  if (!pending_.empty()) CheckIo(file_.Write(pending_.data(), pending_.size()), write_location_);
  pending_.clear();
}

}  // namespace vx
