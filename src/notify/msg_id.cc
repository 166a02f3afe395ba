#include "notify/msg_id.h"

#include "notify/fido_address_text.h"

namespace vx {

std::string HexLong(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) s[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return s;
}

std::string MakeMsgId(const FidoAddress& origin, std::uint32_t serial) {
  return "\x01MSGID: " + AddrToStr(origin) + " " + HexLong(serial);
}

std::uint32_t MsgIdSerials::Next(std::uint32_t clock_serial) {
  if (issued_ && clock_serial <= last_) clock_serial = last_ + 1;
  issued_ = true;
  last_ = clock_serial;
  return clock_serial;
}

}  // namespace vx
