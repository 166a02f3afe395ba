#ifndef VX_REMOTEACCESS_MESSAGES_RA_H_
#define VX_REMOTEACCESS_MESSAGES_RA_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/aside_file.h"
#include "common/record.h"
#include "platform/byte_buffer.h"
#include "platform/file_system.h"
#include "remoteaccess/control_file.h"

namespace vx {

class Frame;

/// MESSAGES.RA record of the 2.x BBS; record n (from 1) is board n.
/// String fields: a length byte, the characters, zeros to the field's end.
namespace message_area {
constexpr std::size_t kSize = 224;
constexpr std::size_t kFlagSetBytes = 4;  ///< one byte per flag set 1..4
constexpr Field<std::uint16_t> kAreaNumber{0};  ///< see kNumberedAreasVersion
constexpr CountedField kName{4, 40};
constexpr Field<std::uint8_t> kAreaType{45};
constexpr Field<std::uint8_t> kMessageKinds{46};
constexpr Field<std::uint8_t> kAttributes{47};
constexpr std::uint8_t kAttributeJam = 0x80;
constexpr Field<std::uint8_t> kDaysLimit{48};
constexpr Field<std::uint8_t> kReceivedDaysLimit{49};
constexpr Field<std::uint16_t> kCountLimit{50};
constexpr Field<std::uint16_t> kReadSecurity{52};
constexpr std::size_t kReadFlags = 54;
constexpr std::size_t kReadNotFlags = 58;
constexpr Field<std::uint16_t> kWriteSecurity{62};
constexpr std::size_t kWriteFlags = 64;
constexpr std::size_t kWriteNotFlags = 68;
constexpr Field<std::uint16_t> kSysopSecurity{72};
constexpr std::size_t kSysopFlags = 74;
constexpr std::size_t kSysopNotFlags = 78;
constexpr CountedField kOrigin{82, 60};
constexpr Field<std::uint8_t> kAddressNumber{143};
constexpr CountedField kJamPath{145, 60};
constexpr Field<std::uint16_t> kGroupNumber{206};
/// k = 1..3.
constexpr Field<std::uint16_t> AlternateGroup(int k) { return {208 + 2 * static_cast<std::size_t>(k - 1)}; }
constexpr Field<std::uint8_t> kAttributes2{214};
constexpr Field<std::uint8_t> kLinkedBoard{215};
}  // namespace message_area

/// MESSAGES.RA record of the 1.x BBS: no not-flags, JAM path or groups.
namespace message_area_v1 {
constexpr std::size_t kSize = 128;
constexpr CountedField kName{0, 40};
constexpr Field<std::uint8_t> kAreaType{41};
constexpr Field<std::uint8_t> kMessageKinds{42};
constexpr Field<std::uint8_t> kAttributes{43};
constexpr Field<std::uint8_t> kDaysLimit{44};
constexpr Field<std::uint8_t> kReceivedDaysLimit{45};
constexpr Field<std::uint16_t> kCountLimit{46};
constexpr Field<std::uint16_t> kReadSecurity{48};
constexpr std::size_t kReadFlags = 50;
constexpr Field<std::uint16_t> kWriteSecurity{54};
constexpr std::size_t kWriteFlags = 56;
constexpr Field<std::uint16_t> kSysopSecurity{60};
constexpr std::size_t kSysopFlags = 62;
constexpr CountedField kOrigin{66, 60};
constexpr Field<std::uint8_t> kAddressNumber{127};
constexpr std::uint16_t kSecurityCap = 64000;
}  // namespace message_area_v1

/// The CONFIG.RA version (major * 256 + minor) from which the BBS reads the
/// area number field as the number of the area: the record's position + 1.
constexpr std::uint16_t kNumberedAreasVersion = 0x0210;

/// Records before the first JAM area: the Hudson boards 1..200.
constexpr std::uint16_t kHudsonBoards = 200;

using MessageAreaRecord = std::array<std::uint8_t, message_area::kSize>;
using MessageAreaRecordV1 = std::array<std::uint8_t, message_area_v1::kSize>;

/// All zero but message kinds 2.
MessageAreaRecord BlankMessageArea();
/// All zero but message kinds 2 and sysop security 65535.
MessageAreaRecordV1 BlankMessageAreaV1();
/// The 1.x record written in place of `record`; security levels capped at 64000.
MessageAreaRecordV1 ConvertToV1(const MessageAreaRecord& record);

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
