/*
 * Loads a mailer's system record, lets callers change it in memory, and writes it back over the
 * start of its file. Load must come first, since it sets the directory that the later paths are
 * built from. Saving runs in two stages: SaveAside seals the record and builds a complete new
 * file, then Save or SaveWith commits it. `aside_` carries that file between the stages and is
 * empty when there is nothing to commit.
 */
#include "mailer/mailer_system_file.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "common/aside_file.h"
#include "common/program_stop.h"
#include "common/text.h"

namespace vx {
namespace {

namespace ms = mailer_system;

constexpr std::uint16_t kLoadReadLocation = 0x0521;
constexpr std::uint16_t kLoadCloseLocation = 0x0522;
constexpr std::uint16_t kSaveSizeLocation = 0x0523;
constexpr std::uint16_t kSaveReadLocation = 0x0524;
constexpr std::uint16_t kSaveCloseLocation = 0x0525;

std::size_t ReadUpTo(File& file, std::uint8_t* buffer, std::size_t size, std::uint16_t location) {
  std::size_t total = 0;
  // A read may return less than was asked, so it repeats until the buffer is full or a read brings
  // nothing.
  while (total < size) {
    std::size_t got = 0;
    CheckIo(file.Read(buffer + total, size - total, &got), location);
    if (got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

void SealMailerRecord(RecordWriter& record) {
  ms::Seal(record);
}

MailerSystemFile::MailerSystemFile(Platform& platform, std::string file_name)
    : platform_(platform), file_name_(std::move(file_name)) {}

MailerSystemFile::~MailerSystemFile() = default;

std::string MailerSystemFile::FilePath() { return directory_ + file_name_; }

std::string MailerSystemFile::SystemPath() const {
  const RecordReader record = Record();
  const std::string text = record.Text(ms::kSystemPath);
  // Text as long as the whole field means no NUL was found, which counts as no path.
  return text.size() < ms::kSystemPath.width ? text : std::string();
}

void MailerSystemFile::SetError(const std::string& text) {
  error_code = 255;
  error_text = Counted(text);
}

void MailerSystemFile::Load() {
  directory_ = WorkOutDirectory();
  const std::string path = FilePath();
  std::unique_ptr<File> file;
  if (platform_.files.Open(path, OpenMode::kReadWrite, &file) != 0) {
    SetError(LoadOpenErrorText(path));
    return;
  }
  // After a short read the bytes beyond the end of the file are 0, not left from an earlier Load.
  record_.fill(0);
  const std::size_t n = ReadUpTo(*file, record_.data(), record_.size(), kLoadReadLocation);
  CheckIo(file->Close(), kLoadCloseLocation);
  if (n < record_.size()) {
    SetError("Error reading " + file_name_);
    return;
  }
  if (Record().Get(ms::kRevision) != ms::kExpectedRevision)
    SetError("System file revision level mismatch");
}

void MailerSystemFile::Seal() {
  RecordWriter record = Record();
  SealMailerRecord(record);
}

void MailerSystemFile::Save() {
  SaveAside();
  // Empty after a failed step, whose error is already set, or after a sealing left undone, which
  // sets none until UpdateChecksums.
  if (!aside_) return;
  if (aside_->Commit() != 0) SetError("Error writing " + file_name_);
  aside_.reset();
}

void MailerSystemFile::SaveAside() {
  aside_.reset();
  // Unsealed bytes must never reach the file, so without the memory for
  // sealing the old file stays as it is.
  sealing_left_undone_ = !MemoryForSealing();
  if (sealing_left_undone_) return;
  Seal();

  const std::string path = FilePath();
  std::unique_ptr<File> file;
  if (platform_.files.Open(path, OpenMode::kReadWrite, &file) != 0) {
    SetError("Unable to open " + file_name_);
    return;
  }
  std::uint64_t size = 0;
  CheckIo(file->Size(&size), kSaveSizeLocation);
  // Sized for the longer of file and record, so a longer file keeps its tail and a shorter one
  // still has room for the whole record.
  std::vector<std::uint8_t> bytes(std::max<std::uint64_t>(size, record_.size()), 0);
  ReadUpTo(*file, bytes.data(), static_cast<std::size_t>(size), kSaveReadLocation);
  CheckIo(file->Close(), kSaveCloseLocation);
  std::copy(record_.begin(), record_.end(), bytes.begin());

  auto aside = std::make_unique<AsideFile>(platform_.files);
  if (aside->Create(path) != 0 || aside->Write(bytes.data(), bytes.size()) != 0 ||
      aside->Finish() != 0) {
    // `aside` is dropped on return and `aside_` stays empty, so no later step commits a
    // half-written file.
    SetError("Error writing " + file_name_);
    return;
  }
  aside_ = std::move(aside);
}

int MailerSystemFile::SaveWith(AsideFile& folders) {
  // Without a system file waiting, the folder file goes in alone.
  if (!aside_) return folders.Commit();
  int failed = 0;
  const int code = CommitTogether(*aside_, folders, &failed);
  aside_.reset();
  // `failed` is the position of the file that failed, and the system file is passed first. Its
  // failure is reported through the error state, so the folder code returned is 0.
  if (code != 0 && failed == 0) {
    SetError("Error writing " + file_name_);
    return 0;
  }
  return code;
}

void MailerSystemFile::UpdateChecksums() {
  if (sealing_left_undone_) ReportNoMemoryForSealing();
}

}  // namespace vx
