/*
 * Writes dump lines through Line, which indents them by the depth that Section objects raise and
 * lower, and turns raw bytes, numbers and group sets into text for them.
 */
#include "vxdump/printer.h"

#include "common/fido_address_text.h"
#include "platform/screen.h"

namespace vx::dump {

void Printer::Line(std::string_view text) {
  out_ << std::string(2 * static_cast<std::size_t>(depth_), ' ') << text << '\n';
}

void Printer::Field(std::string_view label, std::string_view value) {
  // Values line up at one column whatever the depth.
  std::string line(label);
  const std::size_t indent = 2 * static_cast<std::size_t>(depth_);
  // At depth 1 "address" is padded to 24 characters, which with the indent makes 26. A longer
  // label is not cut, and the test keeps the subtraction from wrapping below zero.
  if (line.size() + indent < kValueColumn) line.resize(kValueColumn - indent, ' ');
  line += " : ";
  line += value;
  Line(line);
}

void Printer::Warning(std::string_view text) { Line("warning: " + std::string(text)); }

Printer::Section::Section(Printer& printer, std::string_view heading) : printer_(printer) {
  printer_.Line(std::string(heading) + ":");
  // Raised after the heading, which so stays at the outer depth.
  ++printer_.depth_;
}

Printer::Section::~Section() { --printer_.depth_; }

std::string Readable(std::string_view raw) {
  std::string out;
  for (char c : raw) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 0x20 || b == 0x7F) {
      out += '^';
      // 0x01 gives ^A and 0x7F gives ^?.
      out += static_cast<char>(b ^ 0x40);
    } else if (b < 0x80) {
      out += c;
    } else {
      out += Cp437ToUtf8(b);
    }
  }
  return out;
}

std::string Quoted(std::string_view raw) { return "\"" + Readable(raw) + "\""; }

std::string Hex(std::uint32_t value, int digits) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out(static_cast<std::size_t>(digits), '0');
  // Fills from the right and drops what exceeds the width: Hex(0x123, 2) gives "0x23".
  for (int i = digits - 1; i >= 0; --i, value >>= 4)
    out[static_cast<std::size_t>(i)] = kDigits[value & 0xF];
  return "0x" + out;
}

std::string Address(const FidoAddress& address) { return AddressWithPoint(address); }

std::string GroupLetters(std::uint32_t set) {
  std::string out;
  for (int g = 0; g < 26; ++g)
    if (set & (std::uint32_t{1} << g)) out += static_cast<char>('A' + g);
  // Bits 26 to 31 have no letter: 0x0C000001 gives "A bits 0x0C000000".
  if (set >> 26) out += (out.empty() ? "" : " ") + std::string("bits ") + Hex(set & 0xFC000000u, 8);
  return out.empty() ? "none" : out;
}

}  // namespace vx::dump
