#include "render3d/fixed.h"

#include <gtest/gtest.h>

namespace {

// The reciprocal division against the plain one for every 16-bit dividend and
// every divisor it takes, and the unsigned quotient up to 65535.
TEST(ShortDivision, EqualsTheTruncatingDivisionForEveryDividend) {
  for (int32_t d = 1; d <= fixed::kShortDivisorMax; ++d) {
    for (int32_t a = -32768; a <= 32767; ++a) {
      ASSERT_EQ(fixed::Div16Short(int16_t(a), int16_t(d)), fixed::Div16(int16_t(a), int16_t(d)))
          << a << " div " << d;
    }
    for (uint32_t m = 0; m <= 65535; ++m) {
      ASSERT_EQ(fixed::QuotientShort(m, uint32_t(d)), m / uint32_t(d)) << m << " div " << d;
    }
  }
}

TEST(ShortDivision, OtherDivisorsDivideThePlainWay) {
  const struct {
    int16_t a, d, q;
  } cases[] = {{1000, 321, 3}, {-1000, 321, -3},     {30000, 32767, 0}, {-7, -2, 3},
               {7, -2, -3},    {-32768, -1, -32768}, {32767, 1000, 32}};
  for (const auto& c : cases) EXPECT_EQ(fixed::Div16Short(c.a, c.d), c.q) << c.a << " div " << c.d;
}

}  // namespace
