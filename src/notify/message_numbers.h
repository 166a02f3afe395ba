#ifndef VX_NOTIFY_MESSAGE_NUMBERS_H_
#define VX_NOTIFY_MESSAGE_NUMBERS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace vx {

/// The number a *.MSG name stands for: its characters before the first
/// '.', read as a whole number (low 16 bits; not a number gives 0).
std::uint16_t MsgNumberOfName(std::string_view name);

/// The highest message number in `directory` (0 when there is none).
std::uint16_t HighestMsgNumber(FileSystem& files, const std::string& directory);

/// Gives the message files of one directory numbers above the highest one
/// in it (once 65535 is taken, the lowest free numbers), never over an
/// existing file.
///
/// A message is written whole into a file that has no name yet (or, where
/// the file system has no such files, a hidden temporary) and then given its
/// number in one step that fails when the number is taken, so that a run
/// stopped at any moment leaves no part of a message under a message name.
/// Where the file system can do neither, messages are created under their
/// numbers directly.
///
/// The numbers in use are listed once and the directory listed again only
/// when it changed since this object's own last message, so that a run over
/// thousands of nodes does not list a growing directory for every message;
/// the result is that of searching every time. The first listing also
/// removes the temporaries that stopped runs left (see kStaleSeconds).
class MessageNumbers {
 public:
  static constexpr std::uint32_t kLastNumber = 65535;
  /// Temporaries unchanged for this long are a stopped run's: a run writes
  /// and renames one within moments.
  static constexpr std::int64_t kStaleSeconds = 3600;

  MessageNumbers(FileSystem& files, std::string directory);

  /// Directory text + number + ".MSG", as the directory text stands.
  std::string FileName(std::uint32_t number) const;

  /// Opens a new file for the next message. `*name` is where it is now:
  /// empty for a file without a name, a hidden temporary, or `*path` itself
  /// where messages are created directly; `*path` is the message name it is
  /// meant for. Returns 0 or the error.
  [[nodiscard]] int Open(std::unique_ptr<File>* file, std::string* name, std::string* path);

  /// Gives the written `file` of Open, still open, the next free number. A
  /// number taken meanwhile by another program is passed over. Returns 0 or
  /// the error (kFileExists when no number up to 65535 is free, with 65535
  /// in `path`; kNotSupported when this file system cannot do it so, after
  /// which Open offers the next way and the message must be written again),
  /// with the name tried last in `path`. The file stays where it was unless
  /// this succeeded.
  [[nodiscard]] int Publish(File& file, const std::string& name, std::string* path);

  /// Creates the next message file under its number. Same answers as Publish.
  [[nodiscard]] int Create(std::unique_ptr<File>* file, std::string* path);

 private:
  enum class Way { kUnnamed, kTemporary, kDirect };

  /// Lists the directory when it is not known or changed since.
  void Refresh();
  /// The next number to try; false when every number is taken.
  bool Candidate(std::uint32_t* number);
  void Taken(std::uint32_t number);
  /// After this object's own message `number` came to be.
  void Made(std::uint32_t number);

  FileSystem& files_;
  std::string directory_;
  Way way_ = Way::kUnnamed;
  bool swept_ = false;
  bool known_ = false;
  std::uint64_t stamp_ = 0;
  std::uint32_t highest_ = 0;
  std::uint32_t lowest_free_ = 1;  ///< where the search below 65535 goes on
  std::vector<bool> taken_;
};

}  // namespace vx

#endif  // VX_NOTIFY_MESSAGE_NUMBERS_H_
