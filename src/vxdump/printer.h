#ifndef VX_VXDUMP_PRINTER_H_
#define VX_VXDUMP_PRINTER_H_

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "common/fido_address.h"

namespace vx::dump {

/// Indented "label : value" lines. Labels are padded so that the values of
/// one file line up; a section indents what is printed inside it.
class Printer {
 public:
  static constexpr std::size_t kValueColumn = 26;

  explicit Printer(std::ostream& out) : out_(out) {}

  void Line(std::string_view text);
  void Field(std::string_view label, std::string_view value);
  /// A damaged or suspicious spot; printed in place, never fatal.
  void Warning(std::string_view text);

  /// Prints `heading` + ":" and indents until it goes out of scope.
  class Section {
   public:
    Section(Printer& printer, std::string_view heading);
    ~Section();
    Section(const Section&) = delete;
    Section& operator=(const Section&) = delete;

   private:
    Printer& printer_;
  };

 private:
  std::ostream& out_;
  int depth_ = 0;
};

/// A text of the files (code page 437) in quotes, as UTF-8; control bytes
/// show as ^X.
std::string Quoted(std::string_view raw);
/// Code page 437 text as UTF-8 with control bytes as ^X, unquoted.
std::string Readable(std::string_view raw);

std::string Hex(std::uint32_t value, int digits);
std::string Address(const FidoAddress& address);

/// Names of the bits of a flag word.
struct BitName {
  std::uint32_t bit;
  const char* name;
};
/// "0x0181 (Private, KillSent, Local)": the value in hex, then the names
/// of its bits, unnamed bits as hex; "0x0000" alone when none is set.
template <std::size_t N>
std::string Bits(std::uint32_t value, int digits, const BitName (&names)[N]) {
  std::string out = Hex(value, digits);
  std::string list;
  std::uint32_t rest = value;
  for (const BitName& n : names) {
    if ((value & n.bit) == 0) continue;
    if (!list.empty()) list += ", ";
    list += n.name;
    rest &= ~n.bit;
  }
  for (std::uint32_t bit = 1; bit != 0; bit <<= 1) {
    if ((rest & bit) == 0) continue;
    if (!list.empty()) list += ", ";
    list += "bit " + Hex(bit, digits);
  }
  return list.empty() ? out : out + " (" + list + ")";
}

/// The letters 'A'.. of the set bits of a group set ("ACZ"), or "none".
std::string GroupLetters(std::uint32_t set);

}  // namespace vx::dump

#endif  // VX_VXDUMP_PRINTER_H_
