#ifndef VX_COMMON_TEXT_H_
#define VX_COMMON_TEXT_H_

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vx {

/// Texts are byte strings of code page 437; counted texts hold at most 255.
constexpr std::size_t kMaxText = 255;

/// Cut to the 255 characters a counted text can hold.
std::string Counted(std::string_view text);

std::string ToBackslashes(std::string_view text);
std::string ToSlashes(std::string_view text);
/// Removes leading and trailing blanks (0x20 only).
std::string TrimBlanks(std::string_view text);
/// Upper-cases a..z only.
std::string UpperStr(std::string_view text);
char UpperChar(char c);
/// The command an argument names, in upper case: its one character, or the
/// first letter of the one of `words` (upper case) it spells in any case;
/// 0 for anything else.
char CommandLetter(std::string_view argument, std::initializer_list<std::string_view> words);
/// Directory text ending in '\', or empty (= current directory).
std::string NormaliseDir(std::string_view text);

/// Decimal text of a number.
std::string Dec(long long value);
/// Decimal with a leading "0" below 10 ("5" gives "05", "12" stays).
std::string Dec2(unsigned value);

/// Whole number as the Pascal Val reads it: leading blanks skipped, optional
/// sign, decimal digits or '$' and hex digits, nothing after, within the
/// signed 32-bit range. Anything else gives nothing.
bool ParseWholeNumber(std::string_view text, std::int32_t* value);
/// The low 16 bits of ParseWholeNumber, 0 when the text is not a number.
std::uint16_t Num16(std::string_view text);

/// Pascal Copy: a start below 1 counts as 1, a negative count as 0, a start
/// past the end gives the empty text.
std::string_view PascalCopy(std::string_view text, long start, long count);
/// Pascal Pos: 1-based position of the first `c`, 0 when there is none.
std::size_t PascalPos(char c, std::string_view text);

}  // namespace vx

#endif  // VX_COMMON_TEXT_H_
