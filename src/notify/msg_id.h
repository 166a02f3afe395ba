#ifndef VX_NOTIFY_MSG_ID_H_
#define VX_NOTIFY_MSG_ID_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "common/fido_address.h"
#include "platform/file_system.h"

namespace vx {

/// Eight lower-case hex digits, most significant first.
std::string HexLong(std::uint32_t value);

/// 0x01 "MSGID: " address serial (no line end).
std::string MakeMsgId(const FidoAddress& origin, std::uint32_t serial);

/// The name of the serials file in the netmail folder: hidden, and no *.MSG.
inline constexpr const char* kMsgIdStateName = ".vx-not-msgid";

/// MSGID serials. The clock gives one a second; two messages in the same
/// second would share it and the second be dropped as a duplicate by
/// systems that check, so a serial not above the last one issued becomes
/// the last one + 1. A run over thousands of nodes so runs ahead of the
/// clock, and the next run must not start from the clock again: with a
/// state file, each origin address also stays above every serial that
/// earlier and concurrent runs took for it.
///
/// The file holds, per address, the highest serial taken. A run reserves
/// serials from it in growing blocks under a lock (a few locked updates for
/// thousands of messages) and at its end gives back what it did not use,
/// when nobody reserved after it. A file that cannot be opened, locked, read
/// or written leaves the serials of this run to the clock alone.
class MsgIdSerials {
 public:
  /// Serials kept unique within this run only.
  MsgIdSerials() = default;
  /// Serials kept above those of other runs through the state file `path`.
  MsgIdSerials(FileSystem& files, std::string path);
  ~MsgIdSerials();
  MsgIdSerials(MsgIdSerials&&) = default;
  MsgIdSerials& operator=(MsgIdSerials&&) = delete;

  std::uint32_t Next(const FidoAddress& origin, std::uint32_t clock_serial);
  /// Gives back the unused serials and closes the state file.
  void Finish();

 private:
  struct Block {
    std::uint32_t first = 0, last = 0;  ///< reserved, both included
    std::uint32_t issued = 0;           ///< the last one used
    std::uint32_t size = 0;             ///< of the next reservation
  };
  using Table = std::map<std::string, std::uint32_t>;

  /// Reserves serials from `from` on for `key` in `block`; false when the
  /// state file fails.
  [[nodiscard]] bool Reserve(const std::string& key, std::uint32_t from, Block& block);
  bool Locked();
  [[nodiscard]] bool ReadTable(Table* table);
  [[nodiscard]] bool WriteTable(const Table& table);

  FileSystem* files_ = nullptr;
  std::string path_;
  std::unique_ptr<File> file_;
  bool failed_ = false;
  std::uint64_t stored_size_ = 0;
  bool issued_ = false;
  std::uint32_t last_ = 0;
  std::map<std::string, Block> blocks_;
};

/// The state file's text for `table`, and the table read from such a text
/// (lines that are not "address serial" are passed over).
std::string MsgIdStateText(const std::map<std::string, std::uint32_t>& table);
std::map<std::string, std::uint32_t> ParseMsgIdState(std::string_view text);

}  // namespace vx

#endif  // VX_NOTIFY_MSG_ID_H_
