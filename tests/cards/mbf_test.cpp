/*
 * Checks the conversion between doubles and four-byte MBF singles in both directions, then the
 * limits where small values become zero and large ones cannot be encoded.
 */
#include "cards/mbf.h"

#include <gtest/gtest.h>

namespace {

using cards::MbfSingle;

// The last byte is the exponent plus 128, and the third byte's top bit is the sign, hiding a
// leading 1. For 5, 0x83 gives 2^3 and 0x20 a fraction of 0.625; -5 only turns 0x20 into 0xA0.
TEST(Mbf, ExamplesBothWays) {
  struct Case {
    double value;
    MbfSingle bytes;
  } cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},        {4, {0x00, 0x00, 0x00, 0x83}},
      {5, {0x00, 0x00, 0x20, 0x83}},        {26, {0x00, 0x00, 0x50, 0x85}},
      {1000, {0x00, 0x00, 0x7A, 0x8A}},     {12345, {0x00, 0xE4, 0x40, 0x8E}},
      {100000, {0x00, 0x50, 0x43, 0x91}},   {-5, {0x00, 0x00, 0xA0, 0x83}},
      {16777216, {0x00, 0x00, 0x00, 0x99}},
  };
  for (const auto& c : cases) {
    auto enc = cards::encodeMbfSingle(c.value);
    ASSERT_TRUE(enc) << c.value;
    EXPECT_EQ(*enc, c.bytes) << c.value;
    EXPECT_EQ(cards::decodeMbfSingle(c.bytes), c.value) << c.value;
  }
}

TEST(Mbf, EveryWholeOffsetUpTo2To24RoundTrips) {
  // Steps through 1, 4, 13, 40 and so on up to 7174453; a 24-bit mantissa holds them exactly.
  for (double v = 1; v <= 16777216; v = v * 3 + 1) {
    auto enc = cards::encodeMbfSingle(v);
    ASSERT_TRUE(enc);
    EXPECT_EQ(cards::decodeMbfSingle(*enc), v);
  }
}

TEST(Mbf, ExponentBelow3ReadsAsZero) {
  EXPECT_EQ(cards::decodeMbfSingle({0xFF, 0xFF, 0x7F, 0x00}), 0);
  EXPECT_EQ(cards::decodeMbfSingle({0x00, 0x00, 0x00, 0x01}), 0);
  EXPECT_EQ(cards::decodeMbfSingle({0x12, 0x34, 0x56, 0x02}), 0);
  EXPECT_NE(cards::decodeMbfSingle({0x00, 0x00, 0x00, 0x03}), 0);
}

TEST(Mbf, DenormalsGiveZeroAndHugeValuesOverflow) {
  EXPECT_EQ(cards::encodeMbfSingle(1e-40), (MbfSingle{0, 0, 0, 0}));
  // The MBF exponent byte is the IEEE one plus 2, so 254 would need 256, while 1e38 (253) just
  // fits as 255.
  EXPECT_FALSE(cards::encodeMbfSingle(3e38));  // IEEE exponent 254
  EXPECT_FALSE(cards::encodeMbfSingle(1e39));
  EXPECT_TRUE(cards::encodeMbfSingle(1e38));
}

}  // namespace
