#ifndef VX_NOTIFY_MESSAGE_NUMBERS_H_
#define VX_NOTIFY_MESSAGE_NUMBERS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace vx {

/// The number a *.MSG name stands for: its characters before the first
/// '.', read as a whole number (low 16 bits; not a number gives 0).
std::uint16_t MsgNumberOfName(std::string_view name);

/// The highest message number in `directory` (0 when there is none).
std::uint16_t HighestMsgNumber(FileSystem& files, const std::string& directory);

/// Creates the message files of one directory under numbers above the
/// highest one in it (once 65535 is taken, under the lowest free number),
/// never over an existing file.
///
/// The highest number is kept between messages and the directory searched
/// again only when it changed since this object's own last creation, so
/// that a run over thousands of nodes does not list a growing directory for
/// every message; the result is that of searching every time.
class MessageNumbers {
 public:
  static constexpr std::uint32_t kLastNumber = 65535;

  MessageNumbers(FileSystem& files, std::string directory);

  /// Directory text + number + ".MSG", as the directory text stands.
  std::string FileName(std::uint32_t number) const;

  /// Creates the next message file. A number taken meanwhile by another
  /// program is passed over for the next one. Returns 0 or the error of the
  /// failed creation (kFileExists when no number up to 65535 is free, with 65535 in `path`), and
  /// in `path` the name created or tried last.
  int Create(std::unique_ptr<File>* file, std::string* path);

 private:
  FileSystem& files_;
  std::string directory_;
  bool known_ = false;
  std::uint64_t stamp_ = 0;
  std::uint32_t highest_ = 0;
};

}  // namespace vx

#endif  // VX_NOTIFY_MESSAGE_NUMBERS_H_
