#include "platform/byte_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace vx {
namespace {

TEST(ByteBufferTest, HoldsZeroedWritableBytesOfEverySize) {
  // From the heap, and mapped: below, at and past the mapping threshold,
  // and sizes that are no multiple of a large page.
  for (std::size_t size : {std::size_t{1}, std::size_t{4096}, (std::size_t{1} << 20) - 1,
                           std::size_t{1} << 20, (std::size_t{3} << 20) + 17}) {
    SCOPED_TRACE(size);
    ByteBuffer buffer(size);
    ASSERT_EQ(buffer.size(), size);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_TRUE(std::all_of(buffer.data(), buffer.data() + size, [](auto b) { return b == 0; }));
    std::fill(buffer.data(), buffer.data() + size, 0xA5);
    EXPECT_EQ(buffer.data()[size - 1], 0xA5);
  }
}

TEST(ByteBufferTest, MovesItsBytes) {
  ByteBuffer empty;
  EXPECT_TRUE(empty.empty());
  for (std::size_t size : {std::size_t{100}, std::size_t{2} << 20}) {
    ByteBuffer first(size);
    first.data()[size - 1] = 7;
    const std::uint8_t* bytes = first.data();
    ByteBuffer second(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second.data(), bytes);
    ByteBuffer third(10);
    third = std::move(second);
    EXPECT_EQ(third.size(), size);
    EXPECT_EQ(third.data()[size - 1], 7);
  }
}

}  // namespace
}  // namespace vx
