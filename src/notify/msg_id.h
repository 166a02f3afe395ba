#ifndef VX_NOTIFY_MSG_ID_H_
#define VX_NOTIFY_MSG_ID_H_

#include <cstdint>
#include <string>

#include "common/fido_address.h"

namespace vx {

/// Eight lower-case hex digits, most significant first.
std::string HexLong(std::uint32_t value);

/// 0x01 "MSGID: " address serial (no line end).
std::string MakeMsgId(const FidoAddress& origin, std::uint32_t serial);

/// MSGID serials of one run. The clock gives one a second; two messages in
/// the same second would share it and the second be dropped as a duplicate
/// by systems that check, so a serial not above the last one issued becomes
/// the last one + 1.
class MsgIdSerials {
 public:
  std::uint32_t Next(std::uint32_t clock_serial);

 private:
  bool issued_ = false;
  std::uint32_t last_ = 0;
};

}  // namespace vx

#endif  // VX_NOTIFY_MSG_ID_H_
