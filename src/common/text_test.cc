/*
 * Pins the string helpers to exact results at their edges: empty text, positions outside the
 * string and numbers at the ends of their range. The tests share no state, and the table tests
 * print the failing input, so a new case is one more row.
 */
#include "common/text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(TextTest, TrimBlanksTouchesOnlyBlanks) {
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(" a b "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks(""), "");
}

TEST(TextTest, UpperStrChangesOnlyAsciiLetters) {
  EXPECT_EQ(UpperStr("abc-xyz{}"), "ABC-XYZ{}");
  EXPECT_EQ(UpperStr("\x84"), "\x84");
  // The result is cut at 255 characters, so 45 of the 300 letters are dropped.
  EXPECT_EQ(UpperStr(std::string(300, 'a')).size(), 255u);
}

TEST(TextTest, SlashConversion) {
  EXPECT_EQ(ToBackslashes("c:/vx/x"), "c:\\vx\\x");
  EXPECT_EQ(ToSlashes("C:\\RA\\"), "C:/RA/");
}

TEST(TextTest, NormaliseDir) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {".", ""},
      {"c:/vx", "c:\\vx\\"},
      {" c:\\vx ", "c:\\vx\\"},
      {"C:\\VX\\.", "C:\\VX\\"},
      {"c:\\vx..", "c:\\vx.\\"},
      {"c:\\vx\\\\", "c:\\vx\\\\"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NormaliseDir(c.in), c.out) << "'" << c.in << "'";
}

TEST(TextTest, WholeNumbers) {
  const struct {
    const char* in;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"12", true, 12},     {"  12", true, 12},        {"+7", true, 7},
      {"-1", true, -1},     {"$ff", true, 255},        {"-$10", true, -16},
      {"12 ", false, 0},    {"1x", false, 0},          {"", false, 0},
      {"-", false, 0},      {"$", false, 0},           {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"-2147483648", true, INT32_MIN}, {"99999999999", false, 0},
  };
  for (const auto& c : cases) {
    std::int32_t v = 0;
    EXPECT_EQ(ParseWholeNumber(c.in, &v), c.ok) << c.in;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.in;
    }
  }
  // Only the low 16 bits are kept: -1 becomes 65535, and 65537 - 65536 = 1. Text that is no number
  // gives 0.
  EXPECT_EQ(Num16("-1"), 65535);
  EXPECT_EQ(Num16("65537"), 1);
  EXPECT_EQ(Num16("*"), 0);
}

TEST(TextTest, PascalCopyAndPos) {
  EXPECT_EQ(PascalCopy("abcdef", 2, 3), "bcd");
  // Positions count from 1; 0 is taken as 1 with the count kept whole, hence "ab" and not "a".
  EXPECT_EQ(PascalCopy("abcdef", 0, 2), "ab");
  EXPECT_EQ(PascalCopy("abcdef", 3, -1), "");
  EXPECT_EQ(PascalCopy("abcdef", 7, 1), "");
  EXPECT_EQ(PascalCopy("abcdef", 5, 100), "ef");
  EXPECT_EQ(PascalPos(':', "2:280/1"), 2u);
  EXPECT_EQ(PascalPos('.', "2:280/1"), 0u);
}

TEST(TextTest, Dec2PadsBelowTen) {
  EXPECT_EQ(Dec2(2), "02");
  EXPECT_EQ(Dec2(10), "10");
  EXPECT_EQ(Dec2(0), "00");
}

TEST(TextTest, CommandLetterFromOneCharacterOrAWholeWord) {
  const struct {
    const char* argument;
    char letter;
  } cases[] = {
      {"d", 'D'}, {"G", 'G'}, {"x", 'X'}, {"-", '-'}, {"description", 'D'}, {"External", 'E'},
      {"DESC", 0}, {"-d", 0}, {"", 0}, {"DESCRIPTIONS", 0}, {"GROUPSORT", 0},
  };
  // A single character passes whether or not a listed word starts with it, as G does. Longer
  // arguments must equal a listed word, ignoring case.
  for (const auto& c : cases)
    EXPECT_EQ(CommandLetter(c.argument, {"DESCRIPTION", "EXTERNAL"}), c.letter) << c.argument;
}

}  // namespace
}  // namespace vx
