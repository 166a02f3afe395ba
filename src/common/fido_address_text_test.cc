/*
 * Checks address parsing and the three text forms with tables and fixed samples, including
 * malformed parts, missing separators and values beyond the signed range.
 */
#include "common/fido_address_text.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

struct ParseCase {
  const char* text;
  FidoAddress want;
};

// A bad part becomes 0 without spoiling the others: in 2:280/100.5.6 the point text is 5.6, which
// is no number, so only the point is lost.
TEST(ParseAddressTest, ReadsEachPartWithNumRules) {
  const ParseCase cases[] = {
      {"2:280/100", {2, 280, 100, 0}},
      {"2:280/100.5", {2, 280, 100, 5}},
      {"280/100", {0, 280, 100, 0}},
      {"2:280/*", {2, 280, 0, 0}},
      {"2:280/1x", {2, 280, 0, 0}},
      {" 2: 280/ 100", {2, 280, 100, 0}},
      {"2:280/100.*", {2, 280, 100, 0}},
      {"2:280/100*", {2, 280, 0, 0}},
      {"*", {0, 0, 0, 0}},
      {"2:*", {2, 0, 0, 0}},
      {"2:280", {2, 0, 0, 0}},              // no '/': the node part is the whole text
      {"-1:$10/+7.65537", {-1, 16, 7, 1}},  // low 16 bits; '$' is hex
      {"2:280/100 ", {2, 280, 0, 0}},       // nothing may follow the digits
      {"2:280/100.5.6", {2, 280, 100, 0}},
      {"2:280/", {2, 280, 0, 0}},
      {"", {0, 0, 0, 0}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAddress(c.text), c.want);
  }
}

TEST(AddressTextTest, ShowsPartsUnsignedAndThePointAsAsked) {
  const FidoAddress point{2, 280, 100, 5};
  const FidoAddress node{2, 280, 1, 0};
  // Negative parts check the unsigned display: -2 must appear as 65534, and a point of -1 counts
  // as present.
  const FidoAddress high{-1, -2, 0, -1};
  EXPECT_EQ(AddrToStr(point), "2:280/100.5");
  EXPECT_EQ(AddrToStr(node), "2:280/1");
  EXPECT_EQ(AddrToStr(high), "65535:65534/0.65535");
  EXPECT_EQ(AddressWithPoint(node), "2:280/1.0");
  EXPECT_EQ(AddressWithPoint(point), "2:280/100.5");
  EXPECT_EQ(AddressWithoutPoint(point), "2:280/100");
}

}  // namespace
}  // namespace vx
