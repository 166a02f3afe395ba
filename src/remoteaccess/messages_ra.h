#ifndef VX_REMOTEACCESS_MESSAGES_RA_H_
#define VX_REMOTEACCESS_MESSAGES_RA_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/aside_file.h"
#include "common/record.h"
#include "formats/messages_ra.h"
#include "platform/byte_buffer.h"
#include "platform/file_system.h"
#include "remoteaccess/control_file.h"

namespace vx {

class Frame;

/// The line CheckWrite shows for a nonzero I/O result; `name` is the
/// MESSAGES.RA path as built.
std::string CheckWriteMessage(int code, const std::string& name);
/// Returns on 0; otherwise shows the message and `label` below it and halts
/// with 250.
void CheckWrite(Frame& frame, int code, std::string_view label, const std::string& name);

/// MESSAGES.RA under construction. It is built aside, in a new file of the
/// same directory, and takes the old file's place only in Commit: a run
/// that stops early leaves the BBS's previous file as it was.
class MessagesRaFile {
 public:
  MessagesRaFile(Frame& frame, const std::string& message_path, bool version1);
  MessagesRaFile(const MessagesRaFile&) = delete;
  MessagesRaFile& operator=(const MessagesRaFile&) = delete;

  /// message path + "MESSAGES.RA".
  const std::string& name() const { return name_; }
  std::size_t record_size() const { return version1_ ? message_area_v1::kSize : message_area::kSize; }

  /// Starts the file with its blank records: the 200 boards and, in the 2.x
  /// layout, every position up to the highest JAM start board of the groups
  /// A..Z. Returns the next free JAM record (200).
  std::uint16_t WriteEmptyMessagesRA(const ControlSettings& settings);
  /// Writes `record` (converted in the 1.x layout) at `position` (from 0):
  /// a board's record at once, one past the boards into the JAM part that
  /// Commit writes.
  void WriteRecord(std::uint32_t position, const MessageAreaRecord& record, std::string_view label);
  /// Writes the JAM part and puts the finished file in place of the old one.
  void Commit(std::string_view label);

 private:
  template <std::size_t kSize>
  void WriteBlankBoards(const std::array<std::uint8_t, kSize>& blank);
  void WriteBytes(const std::uint8_t* data, std::size_t size, std::string_view label);

  Frame& frame_;
  std::string name_;
  bool version1_;
  AsideFile file_;  ///< thrown away unless committed
  ByteBuffer jam_part_;  ///< room for the records from position 200 on
  std::size_t jam_size_ = 0;
  bool jam_part_changed_ = false;
};

}  // namespace vx

#endif  // VX_REMOTEACCESS_MESSAGES_RA_H_
