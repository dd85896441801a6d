#include <gtest/gtest.h>

#include <vector>

#include "render3d/raster_testing.h"
#include "render3d/render3d.h"

namespace {

struct TV {
  int16_t x, y, u, v;
};

class TexFill : public rastertest::Raster {
 protected:
  void Fill(const std::vector<uint8_t>& tex, TV a, TV b, TV c) {
    ActiveTexture = tex.data();
    FillTexturedTriangle(a.x, a.y, b.x, b.y, c.x, c.y, a.v, a.u, b.v, b.u, c.v, c.u,
                         rastertest::kSeg);
  }
  // Draws the triangle with a one-coloured texture on a clear frame.
  void Cover(TV a, TV b, TV c) {
    Clear();
    Fill(ones_, a, b, c);
  }
  using V8 = std::vector<uint8_t>;
  using Ext = std::pair<int, int>;
};

TEST_F(TexFill, AllVerticesOnOneRowDrawNothing) {
  const TV rows[][3] = {{{0, 5, 0, 0}, {100, 5, 0, 0}, {319, 5, 0, 0}},
                        {{7, 0, 0, 0}, {7, 0, 0, 0}, {7, 0, 0, 0}},
                        {{300, 199, 1, 1}, {3, 199, 2, 2}, {150, 199, 3, 3}}};
  for (const auto& t : rows) {
    Cover(t[0], t[1], t[2]);
    EXPECT_EQ(WrittenCount(), 0);
  }
}

TEST_F(TexFill, ColumnTriangleGivesOnePixelPerRow) {
  Cover({3, 0, 0, 0}, {3, 5, 0, 0}, {3, 9, 0, 0});
  for (int y = 0; y <= 9; ++y) EXPECT_EQ(Extent(y), Ext(3, 3)) << y;
  EXPECT_EQ(WrittenCount(), 10);
}

TEST_F(TexFill, MiddleRightTriangle) {
  const TV a{0, 0, 0, 0}, b{0, 10, 0, 0}, c{10, 10, 10, 0};
  Cover(a, b, c);
  // The upper half ends each row at (y * 58) shr 6; row 10 is redrawn wider.
  for (int y = 0; y <= 9; ++y) EXPECT_EQ(Extent(y), Ext(0, (y * 58) >> 6)) << y;
  EXPECT_EQ(Extent(10), Ext(0, 10));
  EXPECT_EQ(WrittenCount(), 46 + 11);  // nothing outside rows 0..10
  Clear();
  Fill(texU_, a, b, c);
  EXPECT_EQ(Row(10, 0, 10), (V8{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(TexFill, MiddleLeftTriangle) {
  const TV a{10, 0, 0, 0}, b{0, 5, 0, 100}, c{20, 10, 100, 40};
  Cover(a, b, c);
  EXPECT_EQ(Extent(0), Ext(10, 10));
  EXPECT_EQ(Extent(5), Ext(0, 14));
  EXPECT_EQ(Extent(10), Ext(16, 19));
  EXPECT_EQ(Extent(11), Ext(-1, -1));
  Clear();
  Fill(texU_, a, b, c);
  EXPECT_EQ(Row(5, 0, 14), (V8{0, 3, 6, 9, 12, 15, 18, 21, 25, 28, 31, 34, 37, 40, 43}));
  Clear();
  Fill(texV_, a, b, c);
  V8 rows;
  for (int v = 100; v >= 30; v -= 5) rows.push_back(uint8_t(v));
  EXPECT_EQ(Row(5, 0, 14), rows);
}

TEST_F(TexFill, EqualRowsPutVertexTwoOnTop) {
  // Vertex 3 above, vertices 1 and 2 on one row: vertex 2 is the middle
  // vertex, so the bottom row runs out to its column.
  Cover({0, 10, 0, 0}, {10, 10, 0, 0}, {0, 0, 0, 0});
  EXPECT_EQ(Extent(10), Ext(0, 10));
  // Flat top: the lower half redraws row 0 from the middle vertex.
  Clear();
  Fill(texU_, {0, 0, 0, 0}, {10, 0, 100, 0}, {0, 10, 0, 0});
  EXPECT_EQ(Row(0, 0, 10), (V8{0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90}));
}

TEST_F(TexFill, VertexThreeOnARowOfTheOthersIsTheMiddleVertex) {
  // Y3 equal to the lower of Y1, Y2: vertex 3 is Mid, so the bottom row is
  // drawn from the long edge (through vertex 1's column) to vertex 3.
  Cover({40, 0, 0, 0}, {40, 20, 0, 0}, {60, 20, 0, 0});
  EXPECT_EQ(Extent(20), Ext(40, 60));
  // Y3 equal to the upper: vertex 3 is Mid, and the top row is redrawn from
  // vertex 3 to the long edge's start.
  Cover({40, 0, 0, 0}, {40, 20, 0, 0}, {20, 0, 0, 0});
  EXPECT_EQ(Extent(0), Ext(20, 40));
}

TEST_F(TexFill, LongSteepTriangleFillsItsRows) {
  Cover({160, 127, 0, 0}, {134, 178, 0, 0}, {18, 180, 0, 0});
  for (int y = 0; y < 200; ++y) {
    const Ext e = Extent(y);
    if (y < 127 || y > 180) {
      EXPECT_EQ(e, Ext(-1, -1)) << y;
    } else {
      EXPECT_GE(e.first, 18) << y;
      EXPECT_LE(e.second, 160) << y;
      EXPECT_EQ(int(Written(y).size()), e.second - e.first + 1) << y;
    }
  }
  EXPECT_EQ(Extent(178).second, 134);  // middle-right: Mid ends its row
  Cover({0, 0, 0, 0}, {100, 150, 0, 0}, {0, 199, 0, 0});
  for (int y = 0; y < 200; ++y) EXPECT_EQ(Extent(y).first, 0) << y;
  EXPECT_EQ(Extent(150).second, 100);
}

TEST_F(TexFill, ThinTriangleAlongTheLeftEdgeStaysInItsColumns) {
  Cover({0, 18, 0, 0}, {3, 119, 0, 0}, {0, 135, 0, 0});
  for (int y = 0; y < 200; ++y) {
    const Ext e = Extent(y);
    if (y < 18 || y > 135) {
      EXPECT_EQ(e.first, -1) << y;
    } else {
      EXPECT_EQ(e.first, 0) << y;
      EXPECT_LE(e.second, 3) << y;
    }
  }
  EXPECT_EQ(WrittenCount(), int([&] {
              int n = 0;
              for (int y = 18; y <= 135; ++y) n += int(Written(y).size());
              return n;
            }()));
}

TEST_F(TexFill, TextureCoordinatesWrapTheShortWay) {
  // From 10 to 240 is a difference of -26: the span runs down through 0.
  const TV a{0, 0, 10, 10}, b{0, 20, 10, 10}, c{20, 10, 240, 240};
  const V8 want{10,  8,   7,   6,   5,   3,   2,   1,   0,   254, 253,
                252, 251, 249, 248, 247, 246, 245, 243, 242, 241};
  Fill(texU_, a, b, c);
  EXPECT_EQ(Row(10, 0, 20), want);
  Clear();
  Fill(texV_, a, b, c);
  EXPECT_EQ(Row(10, 0, 20), want);
}

TEST_F(TexFill, MiddleVertexOnTheLongEdgeSteps) {
  // W = 1: the span step is the whole difference of 50 columns.
  const TV a{0, 0, 0, 0}, b{5, 5, 50, 0}, c{10, 10, 0, 0};
  Cover(a, b, c);
  EXPECT_EQ(Extent(5), Ext(4, 5));
  Clear();
  Fill(texU_, a, b, c);
  EXPECT_EQ(Row(5, 4, 5), (V8{0, 50}));
}

TEST_F(TexFill, OffScreenVertexDrawsNothing) {
  Cover({-1, 0, 0, 0}, {10, 10, 0, 0}, {0, 20, 0, 0});
  EXPECT_EQ(WrittenCount(), 0);
  Cover({0, 0, 0, 0}, {10, 200, 0, 0}, {0, 20, 0, 0});
  EXPECT_EQ(WrittenCount(), 0);
}

TEST_F(TexFill, SpanReadsTexelRowFromVAndColumnFromU) {
  std::vector<uint8_t> tex(65536, 0);
  tex[7 * 256 + 200] = 99;  // texel (U 200, V 7)
  Fill(tex, {50, 50, 200, 7}, {50, 60, 200, 7}, {60, 55, 200, 7});
  EXPECT_EQ(At(50, 50), 99);
  EXPECT_EQ(At(52, 55), 99);
}

}  // namespace
