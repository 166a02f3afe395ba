#include "common/crc.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace vx {
namespace {

TEST(CrcTest, UpperCrc32KnownValues) {
  EXPECT_EQ(UpperCrc32(""), 0xFFFFFFFFu);
  EXPECT_EQ(UpperCrc32("abc"), 0x5C7CFCB7u);
  EXPECT_EQ(UpperCrc32("ABC"), 0x5C7CFCB7u);
  // The complement of the common CRC-32 of "123456789" (0xCBF43926).
  EXPECT_EQ(UpperCrc32("123456789"), ~0xCBF43926u);
}

TEST(CrcTest, CaseBlindOnlyForAsciiLetters) {
  EXPECT_EQ(UpperCrc32("net_dev"), UpperCrc32("NET_DEV"));
  EXPECT_NE(UpperCrc32("NET_DEV"), UpperCrc32("NET-DEV"));
  EXPECT_NE(UpperCrc32("\x84"), UpperCrc32("\x8E"));
}

TEST(CrcTest, TableAndPlainFormAgree) {
  EXPECT_EQ(kCrc32Table[0], 0u);
  EXPECT_EQ(kCrc32Table[1], 0x77073096u);
  EXPECT_EQ(kCrc32Table[255], 0x2D02EF8Du);
  const std::string text = "The plain form does not upper-case";
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : text) {
    // The second form of the step: shift, mask to 24 bits, table lookup.
    crc = ((crc >> 8) & 0x00FFFFFFu) ^ kCrc32Table[(crc ^ b) & 0xFF];
  }
  EXPECT_EQ(Crc32(bytes, text.size()), crc);
  EXPECT_NE(Crc32(bytes, text.size()), UpperCrc32(text));
}

TEST(CrcTest, EightByteStepsAgreeWithByteSteps) {
  // Every length around the eight-byte blocks, bytes of every kind: letters
  // of both cases, the bytes around them, and high bytes.
  std::mt19937 random(1994);
  const std::string alphabet("aAzZ@[`{09._-\x80\xE1\xFF\x00 ", 18);
  for (std::size_t length = 0; length <= 40; ++length) {
    for (int round = 0; round < 20; ++round) {
      std::string text;
      for (std::size_t k = 0; k < length; ++k)
        text += round % 2 ? alphabet[random() % alphabet.size()] : static_cast<char>(random());
      std::uint32_t plain = 0xFFFFFFFFu, upper = 0xFFFFFFFFu;
      for (char c : text) {
        auto b = static_cast<std::uint8_t>(c);
        plain = UpdateCrc32(b, plain);
        upper = UpdateCrc32(b >= 'a' && b <= 'z' ? static_cast<std::uint8_t>(b - 0x20) : b, upper);
      }
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
      ASSERT_EQ(Crc32(bytes, text.size()), plain) << length << " " << round;
      ASSERT_EQ(UpperCrc32(text), upper) << length << " " << round;
    }
  }
}

}  // namespace
}  // namespace vx
