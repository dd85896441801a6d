/*
 * Checks the rotation, translation, projection and winding routines against integers worked out by
 * hand, including values where 32-bit or 16-bit arithmetic wraps. The fixture points the library's
 * global sine and cosine tables at its own before each rotation test; the projection, translation
 * and winding tests need no tables. RotateVectors takes whole groups of four through a vector path
 * and the rest through a scalar loop, so single vectors exercise the loop and longer arrays both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "render3d/fixed.h"
#include "render3d/render3d.h"

namespace {

// The width helpers on the values the routines meet.
static_assert(fixed::Sar32(-181, 8) == -1);
static_assert(fixed::Sar16(-1, 8) == -1);
static_assert(fixed::Wrap16(40000) == -25536);
static_assert(fixed::Mul16(200, 200) == -25536);
static_assert(fixed::Shl16(300, 8) == 11264);
static_assert(fixed::Div16(-7, 2) == -3);
// The true quotient 32768 does not fit in 16 bits, so it wraps back to -32768.
static_assert(fixed::Div16(-32768, -1) == -32768);
static_assert(fixed::Mul32(0x10000, 0x10000) == 0);
// The shift count is taken modulo 32: 33 acts as 1.
static_assert(fixed::Shl32(1, 33) == 2);
static_assert(fixed::Div32(-2147483647 - 1, -1) == -2147483647 - 1);
static_assert(fixed::Div32(-25, 2) == -12);

// A 10-bit table built here so the transforms are tested on their own:
// round(256 * sin), half away from zero.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sin_.resize(1024);
    cos_.resize(1024);
    for (int k = 0; k < 1024; ++k) {
      // 1024 steps make a full turn, so index 256 is a quarter turn with sine 256 (standing for
      // 1.0), and index 128 gives 181.
      const double a = 2 * M_PI * k / 1024;
      sin_[k] = int16_t(std::lround(256 * std::sin(a)));
      cos_[k] = int16_t(std::lround(256 * std::cos(a)));
    }
    SinTab = sin_.data();
    CosTab = cos_.data();
    // The mask must be the table length less one, since the rotation ANDs each angle with it
    // before indexing.
    AngleMask = 1023;
  }
  // SinTab and CosTab point into these vectors, so resizing them after SetUp would leave the
  // pointers stale.
  std::vector<int16_t> sin_, cos_;
};

// A count of 1 never reaches the four-lane path, so this is the scalar result.
Vec3 Rotated(Vec3 v, uint16_t ax, uint16_t ay, uint16_t az) {
  Vec3 out{};
  RotateVectors(&v, &out, 1, ax, ay, az);
  return out;
}

void ExpectVec(const Vec3& got, int32_t x, int32_t y, int32_t z) {
  EXPECT_EQ(got.X, x);
  EXPECT_EQ(got.Y, y);
  EXPECT_EQ(got.Z, z);
}

TEST_F(TransformTest, QuarterTurnAboutY) {
  // With sine 256 and cosine 0, Z = (-256 * 256) sar 8 = -256 and X vanishes.
  ExpectVec(Rotated({256, 0, 0}, 0, 256, 0), 0, 0, -256);
}

TEST_F(TransformTest, QuarterTurnsAboutXAndZ) {
  // About X: y1 = z*sX sar 8, z1 = -y*sX sar 8.
  ExpectVec(Rotated({0, 256, 0}, 256, 0, 0), 0, 0, -256);
  ExpectVec(Rotated({0, 0, 256}, 256, 0, 0), 0, 256, 0);
  // About Z: X = y1*sZ, Y = -x1*sZ.
  ExpectVec(Rotated({256, 0, 0}, 0, 0, 256), 0, -256, 0);
}

TEST_F(TransformTest, ZeroAnglesAndFullTurnLeaveVectorsUnchanged) {
  const Vec3 cases[] = {{0, 0, 0}, {1, -1, 7}, {-300, 200, -100}, {12345, -54321, 999}};
  for (const Vec3& v : cases) {
    ExpectVec(Rotated(v, 0, 0, 0), v.X, v.Y, v.Z);
    ExpectVec(Rotated(v, 1024, 1024, 1024), v.X, v.Y, v.Z);
  }
}

TEST_F(TransformTest, AngleBitsAboveTheMaskDoNotCount) {
  const Vec3 v{100, -37, 52};
  const Vec3 a = Rotated(v, 100, 200, 300);
  // 63 * 1024 sets all six bits above the mask and still fits in the 16-bit angle (300 + 64512 =
  // 64812).
  ExpectVec(Rotated(v, 100 + 1024, 200 + 3 * 1024, 300 + 63 * 1024), a.X, a.Y, a.Z);
}

TEST_F(TransformTest, ShiftRoundsTowardMinusInfinity) {
  // x1 = (-1 * 181) sar 8 = -1, not 0; X = (-1 * 256) sar 8 = -1.
  ExpectVec(Rotated({-1, 0, 0}, 0, 128, 0), -1, 0, 0);
  // Here Z = (-1 * 181) sar 8 = -1, while X = 181 sar 8 = 0.
  ExpectVec(Rotated({1, 0, 0}, 0, 128, 0), 0, 0, -1);
}

TEST_F(TransformTest, ProductsKeepTheirLow32Bits) {
  // x * cos = 2^32 wraps to 0; 2^31 wraps to -2^31.
  ExpectVec(Rotated({1 << 24, 0, 0}, 0, 0, 0), 0, 0, 0);
  ExpectVec(Rotated({1 << 23, 0, 0}, 0, 0, 0), -(1 << 23), 0, 0);
  ExpectVec(Rotated({INT32_MIN, 0, 0}, 0, 0, 0), 0, 0, 0);
  // Repeats the wrapping cases with a count of four, so the vector path has to wrap as the scalar
  // loop does; the last element covers Y and Z.
  Vec3 four[4] = {{1 << 24, 0, 0}, {1 << 23, 0, 0}, {INT32_MIN, 0, 0}, {0, 1 << 23, 1 << 24}};
  RotateVectors(four, four, 4, 0, 0, 0);
  ExpectVec(four[0], 0, 0, 0);
  ExpectVec(four[1], -(1 << 23), 0, 0);
  ExpectVec(four[2], 0, 0, 0);
  ExpectVec(four[3], 0, -(1 << 23), 0);
}

TEST_F(TransformTest, RotatingInPlaceMatchesRotatingIntoAnotherArray) {
  std::vector<Vec3> src;
  for (int32_t k = 0; k < 50; ++k) src.push_back({k * 37 - 900, 500 - k * 23, k * k - 1000});
  std::vector<Vec3> dst(src.size());
  // The separate-array call must come first, because the in-place call overwrites its source. 50
  // vectors make twelve groups of four and two left over.
  RotateVectors(src.data(), dst.data(), uint16_t(src.size()), 77, 345, 901);
  RotateVectors(src.data(), src.data(), uint16_t(src.size()), 77, 345, 901);
  for (size_t k = 0; k < src.size(); ++k) ExpectVec(src[k], dst[k].X, dst[k].Y, dst[k].Z);
}

TEST_F(TransformTest, ArraysRotateAsTheirElementsDoOneByOne) {
  // Large components too, so that products and sums wrap.
  std::vector<Vec3> src;
  // 23 elements make five groups of four and three scalar ones. Each is compared with a
  // one-element call, which ties the two paths together.
  for (int32_t k = 0; k < 23; ++k) {
    src.push_back({k * 99991 - 1000000, int32_t(0x7FFFFF00 - k * 0x1234567), -k * 7777777});
  }
  std::vector<Vec3> dst(src.size());
  RotateVectors(src.data(), dst.data(), uint16_t(src.size()), 901, 77, 345);
  for (size_t k = 0; k < src.size(); ++k) {
    const Vec3 one = Rotated(src[k], 901, 77, 345);
    ExpectVec(dst[k], one.X, one.Y, one.Z);
  }
}

TEST_F(TransformTest, CountZeroTouchesNothing) {
  Vec3 v{1, 2, 3}, out{9, 9, 9};
  RotateVectors(&v, &out, 0, 256, 256, 256);
  TranslateVectors(&v, 0, 10, 10, 10);
  ProjectVectors(&v, 0, 8, 1000);
  ExpectVec(v, 1, 2, 3);
  ExpectVec(out, 9, 9, 9);
}

TEST(Project, DividesTruncatingTowardZeroAndKeepsZ) {
  Vec3 v[] = {{100, -50, 24}, {-100, 50, -24}};
  ProjectVectors(v, 2, 8, 1000);
  ExpectVec(v[0], 25, -12, 24);   // -12.5 truncates to -12
  ExpectVec(v[1], -26, 13, -24);  // 25600 div 976 = 26.2
}

TEST(Project, ZeroDivisorLeavesTheVectorUnprojected) {
  Vec3 v[] = {{77, -33, -1000}, {256, 256, 0}};
  ProjectVectors(v, 2, 8, 1000);
  // Z + 1000 is 0 here, so X and Y keep their values, and the loop still goes on to the next
  // vector.
  ExpectVec(v[0], 77, -33, -1000);
  ExpectVec(v[1], 65, 65, 0);  // 65536 div 1000
}

TEST(Project, NegativeDivisorIsDividedLikeAnyOther) {
  Vec3 v{100, -100, -1100};
  ProjectVectors(&v, 1, 8, 1000);
  // The divisor is -1100 + 1000 = -100, so 25600 div -100 = -256.
  ExpectVec(v, -256, 256, -1100);
}

TEST(Project, ShiftDropsHighBitsAndIsTakenModulo32) {
  Vec3 a{1 << 24, 3, 0}, b{1 << 24, 3, 0};
  ProjectVectors(&a, 1, 8, 1);   // 2^32 wraps to 0
  ProjectVectors(&b, 1, 40, 1);  // 40 acts as 8
  ExpectVec(a, 0, 768, 0);
  ExpectVec(b, 0, 768, 0);
}

// INT32_MIN div -1 would be 2^31, which overflows a signed 32-bit quotient; a plain C++ division
// is undefined there.
TEST(Project, LowestQuotientThatOverflowsWrapsInsteadOfTrapping) {
  Vec3 v{INT32_MIN, 0, -1};
  ProjectVectors(&v, 1, 0, 0);
  EXPECT_EQ(v.X, INT32_MIN);
}

TEST(Translate, MovesTheCentreToTheScreenCentreAndWraps) {
  Vec3 v[] = {{0, 0, 0}, {INT32_MAX, INT32_MIN, -5}};
  TranslateVectors(v, 2, 160, 100, 0);
  ExpectVec(v[0], 160, 100, 0);
  // INT32_MAX + 160 passes the top by 160 and lands on INT32_MIN + 159.
  ExpectVec(v[1], INT32_MIN + 159, INT32_MIN + 100, -5);
  TranslateVectors(v, 1, -160, -100, -7);
  ExpectVec(v[0], 0, 0, -7);
}

TEST(Winding, SixteenBitValues) {
  struct Case {
    int16_t x1, y1, x2, y2, x3, y3, want;
  };
  // The value is (x2-x1)*(y3-y1) - (y2-y1)*(x3-x1), with each step wrapped to 16 bits. Exchanging
  // vertices 2 and 3 negates it, as the first two cases show.
  const Case cases[] = {
      {0, 0, 10, 0, 0, 10, 100},        // clockwise on screen: skipped by callers
      {0, 0, 0, 10, 10, 0, -100},       // drawn
      {0, 0, 200, 0, 0, 200, -25536},   // 40000 wraps
      {5, 5, 6, 6, 7, 7, 0},            // collinear
      {-32768, 0, 32767, 0, 0, 1, -1},  // difference 65535 wraps to -1
      {10, 20, 30, 25, 12, 50, 590},    // 20*30 - 5*2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TriangleWinding(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.want)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
  }
}

}  // namespace
