#include "notify/message_numbers.h"

#include <vector>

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

int MessageNumbers::Create(std::unique_ptr<File>* file, std::string* path) {
  const std::uint64_t stamp = files_.DirectoryStamp(directory_);
  if (!known_ || stamp == 0 || stamp != stamp_) highest_ = HighestMsgNumber(files_, directory_);
  known_ = false;
  auto take = [&](std::uint32_t number) {
    *path = FileName(number);
    return files_.Open(*path, OpenMode::kCreateNew, file);
  };
  for (std::uint32_t number = highest_ + 1; number <= kLastNumber; ++number) {
    int code = take(number);
    if (code == dos_error::kFileExists) continue;
    if (code != 0) return code;
    highest_ = number;
    stamp_ = files_.DirectoryStamp(directory_);
    known_ = true;
    return 0;
  }
  // Numbers above the highest are used up (a message 65535.MSG is there):
  // the lowest free number below it serves, so that a failure means every
  // number up to 65535 is taken.
  std::vector<bool> taken(kLastNumber + 1, false);
  std::vector<std::string> names;
  if (files_.ListFiles(directory_, ".MSG", &names) == 0)
    for (const std::string& name : names) taken[MsgNumberOfName(name)] = true;
  for (std::uint32_t number = 1; number <= kLastNumber; ++number) {
    if (taken[number]) continue;
    int code = take(number);
    if (code == dos_error::kFileExists) continue;
    if (code != 0) return code;
    return 0;
  }
  *path = FileName(kLastNumber);
  return dos_error::kFileExists;
}

}  // namespace vx
