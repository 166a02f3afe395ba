/*
 * Checks chained lines with default, explicit and changed ends.
 */
#include "testing/descriptions_writer.h"

#include <gtest/gtest.h>

namespace vx::testing {
namespace {

TEST(DescriptionsWriterTest, LinesWithChosenEnds) {
  DescriptionsFile f;
  f.Entry("TAG", "Text").Line("; note", "\r").Line("");
  f.line_end = "\n";
  // The literal is split because \x1A would take the "af" of "after" as further hex digits.
  f.Entry("B", "x").Raw("\x1A" "after");
  EXPECT_EQ(f.Text(), "TAG Text\r\n; note\r\r\nB x\n\x1A" "after");
  EXPECT_EQ(f.Bytes().size(), f.Text().size());
}

}  // namespace
}  // namespace vx::testing
