#include "notify/message_numbers.h"

#include "common/text.h"

namespace vx {

std::uint16_t MsgNumberOfName(std::string_view name) {
  return Num16(name.substr(0, name.find('.')));
}

std::uint16_t HighestMsgNumber(FileSystem& files, const std::string& directory) {
  std::vector<std::string> names;
  // A directory that cannot be searched has no messages; creating the
  // file there then fails and says so.
  if (files.ListFiles(directory, ".MSG", &names) != 0) return 0;
  std::uint16_t highest = 0;
  for (const std::string& name : names) {
    std::uint16_t number = MsgNumberOfName(name);
    if (number > highest) highest = number;
  }
  return highest;
}

MessageNumbers::MessageNumbers(FileSystem& files, std::string directory)
    : files_(files), directory_(std::move(directory)) {}

std::string MessageNumbers::FileName(std::uint32_t number) const {
  return directory_ + Dec(number) + ".MSG";
}

void MessageNumbers::Refresh() {
  if (!swept_) {
    swept_ = true;
    int removed = 0;
    // Sweeping is tidying: what stays is tried again by the next run.
    (void)files_.RemoveStaleTemporaries(directory_, kStaleSeconds, &removed);
  }
  const std::uint64_t stamp = files_.DirectoryStamp(directory_);
  if (known_ && stamp != 0 && stamp == stamp_) return;
  taken_.assign(kLastNumber + 1, false);
  taken_[0] = true;  // names that are no number
  highest_ = 0;
  lowest_free_ = 1;
  std::vector<std::string> names;
  // A directory that cannot be searched has no messages; creating the
  // file there then fails and says so.
  if (files_.ListFiles(directory_, ".MSG", &names) == 0)
    for (const std::string& name : names) Taken(MsgNumberOfName(name));
  known_ = true;
  stamp_ = stamp;
}

bool MessageNumbers::Candidate(std::uint32_t* number) {
  if (highest_ < kLastNumber) {
    *number = highest_ + 1;
    return true;
  }
  // Numbers above the highest are used up (a message 65535.MSG is there):
  // the lowest free number below it serves, so that a failure means every
  // number up to 65535 is taken.
  while (lowest_free_ <= kLastNumber && taken_[lowest_free_]) ++lowest_free_;
  *number = lowest_free_;
  return lowest_free_ <= kLastNumber;
}

void MessageNumbers::Taken(std::uint32_t number) {
  taken_[number] = true;
  if (number > highest_) highest_ = number;
}

void MessageNumbers::Made(std::uint32_t number) {
  Taken(number);
  stamp_ = files_.DirectoryStamp(directory_);
}

int MessageNumbers::Open(std::unique_ptr<File>* file, std::string* name, std::string* path) {
  name->clear();
  if (way_ == Way::kDirect) {
    const int code = Create(file, path);
    if (code == 0) *name = *path;
    return code;
  }
  Refresh();
  std::uint32_t number = kLastNumber;
  Candidate(&number);
  *path = FileName(number);
  if (way_ == Way::kUnnamed) {
    const int code = files_.CreateUnnamed(directory_, file);
    if (code != dos_error::kNotSupported) return code;
    way_ = Way::kTemporary;
  }
  return files_.CreateTemporary(directory_, file, name);
}

int MessageNumbers::Publish(File& file, const std::string& name, std::string* path) {
  if (!name.empty() && name == *path) return 0;  // created under its number
  std::uint32_t number;
  while (Candidate(&number)) {
    *path = FileName(number);
    const int code = name.empty() ? file.LinkAs(*path) : files_.RenameNew(name, *path);
    if (code == dos_error::kFileExists) {
      Taken(number);
      continue;
    }
    if (code == dos_error::kNotSupported) way_ = name.empty() ? Way::kTemporary : Way::kDirect;
    if (code != 0) return code;
    Made(number);
    return 0;
  }
  *path = FileName(kLastNumber);
  return dos_error::kFileExists;
}

int MessageNumbers::Create(std::unique_ptr<File>* file, std::string* path) {
  Refresh();
  std::uint32_t number;
  while (Candidate(&number)) {
    *path = FileName(number);
    const int code = files_.Open(*path, OpenMode::kCreateNew, file);
    if (code == dos_error::kFileExists) {
      Taken(number);
      continue;
    }
    if (code != 0) return code;
    Made(number);
    return 0;
  }
  *path = FileName(kLastNumber);
  return dos_error::kFileExists;
}

}  // namespace vx
