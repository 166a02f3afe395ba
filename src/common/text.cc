/*
 * Helpers for one-byte character texts: cutting, changing case and slashes, directory names, and
 * numbers to and from text. Those that return a changed text cut their input to 255 characters
 * before anything else, so their results never exceed that. The number parser and the Pascal-style
 * functions take their input at full length.
 */
#include "common/text.h"

#include <limits>

namespace vx {

std::string Counted(std::string_view text) {
  return std::string(text.substr(0, kMaxText));
}

std::string ToBackslashes(std::string_view text) {
  std::string out = Counted(text);
  for (char& c : out)
    if (c == '/') c = '\\';
  return out;
}

std::string ToSlashes(std::string_view text) {
  std::string out = Counted(text);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// The cut comes before the trimming, so leading blanks use up room: 10 blanks and 250 letters give
// 245 letters.
std::string TrimBlanks(std::string_view text) {
  text = text.substr(0, kMaxText);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c; }

char CommandLetter(std::string_view argument, std::initializer_list<std::string_view> words) {
  const std::string word = UpperStr(argument);
  // A single character is returned without looking at `words`; the caller has to reject letters it
  // does not know.
  if (word.size() == 1) return word[0];
  for (std::string_view known : words)
    if (word == known) return word[0];
  return 0;
}

std::string UpperStr(std::string_view text) {
  std::string out = Counted(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string NormaliseDir(std::string_view text) {
  std::string t = TrimBlanks(ToBackslashes(text));
  // One closing dot goes first, so "." becomes empty and "C:\VX\." becomes "C:\VX\" without a
  // second backslash.
  if (!t.empty() && t.back() == '.') t.pop_back();
  if (!t.empty() && t.back() != '\\' && t.size() < kMaxText) t.push_back('\\');
  return t;
}

std::string Dec(long long value) { return std::to_string(value); }

std::string Dec2(unsigned value) {
  return value < 10 ? "0" + std::to_string(value) : std::to_string(value);
}

// `value` is written only on success, so a caller's default survives a failure.
bool ParseWholeNumber(std::string_view text, std::int32_t* value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  std::int64_t magnitude = 0;
  if (text[i] == '$') {
    ++i;
    if (i >= text.size()) return false;
    for (; i < text.size(); ++i) {
      char c = text[i];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else return false;
      magnitude = magnitude * 16 + digit;
      // Checked after each digit, which keeps the 64-bit magnitude from overflowing however long
      // the text is.
      if (magnitude > 0xFFFFFFFFLL) return false;
    }
    // Hexadecimal gives the bit pattern of a 32-bit number.
    auto bits = static_cast<std::uint32_t>(magnitude);
    // Negation wraps in 32 bits: "-$1" gives the same -1 as "$FFFFFFFF".
    if (negative) bits = 0u - bits;
    *value = static_cast<std::int32_t>(bits);
    return true;
  }
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // One more than the largest positive value is let through until the sign is applied, because
    // "-2147483648" is valid; the check after the loop refuses it without the minus.
    if (magnitude > 2147483648LL) return false;
  }
  if (negative) magnitude = -magnitude;
  if (magnitude > std::numeric_limits<std::int32_t>::max()) return false;
  *value = static_cast<std::int32_t>(magnitude);
  return true;
}

// Values outside 16 bits wrap: "65537" gives 1 and "-1" gives 65535.
std::uint16_t Num16(std::string_view text) {
  std::int32_t value = 0;
  if (!ParseWholeNumber(text, &value)) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFF);
}

// The result is a view into `text` and must not outlive it. Raising the start to 1 does not
// shorten the count: start 0 and count 2 on "abc" give "ab".
std::string_view PascalCopy(std::string_view text, long start, long count) {
  if (start < 1) start = 1;
  if (count < 0) count = 0;
  if (static_cast<std::size_t>(start) > text.size()) return {};
  return text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

std::size_t PascalPos(char c, std::string_view text) {
  std::size_t p = text.find(c);
  return p == std::string_view::npos ? 0 : p + 1;
}

}  // namespace vx
