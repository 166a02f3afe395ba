/*
 * Converts between FidoAddress and its text form. Parsing cuts the text at the first colon, slash
 * and dot, and the writers all build on AddressWithoutPoint.
 */
#include "common/fido_address_text.h"

#include <cstdint>

#include "common/text.h"

namespace vx {
namespace {

// The unsigned cast shows a stored -1 as 65535.
std::string Part(std::int16_t value) { return Dec(static_cast<std::uint16_t>(value)); }

std::int16_t Num(std::string_view text) { return static_cast<std::int16_t>(Num16(text)); }

}  // namespace

FidoAddress ParseAddress(std::string_view text) {
  // Positions count from 1, and 0 means not found. In 280/100 the net copy therefore starts at 1
  // with length 4 - 0 - 1 = 3.
  const long colon = static_cast<long>(PascalPos(':', text));
  const long slash = static_cast<long>(PascalPos('/', text));
  const long dot = static_cast<long>(PascalPos('.', text));
  const long rest = static_cast<long>(text.size());
  FidoAddress a;
  a.zone = Num(PascalCopy(text, 1, colon - 1));
  a.net = Num(PascalCopy(text, colon + 1, slash - colon - 1));
  if (dot == 0) {
    a.node = Num(PascalCopy(text, slash + 1, rest));
  } else {
    // In 2:280/100.5 the slash is at 6 and the dot at 10, so the node takes 3 characters.
    a.node = Num(PascalCopy(text, slash + 1, dot - slash - 1));
    a.point = Num(PascalCopy(text, dot + 1, rest));
  }
  return a;
}

std::string AddressWithoutPoint(const FidoAddress& a) {
  return Part(a.zone) + ":" + Part(a.net) + "/" + Part(a.node);
}

std::string AddrToStr(const FidoAddress& a) {
  std::string s = AddressWithoutPoint(a);
  if (a.point != 0) s += "." + Part(a.point);
  return s;
}

std::string AddressWithPoint(const FidoAddress& a) {
  return AddressWithoutPoint(a) + "." + Part(a.point);
}

}  // namespace vx
