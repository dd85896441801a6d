/*
 * Checks the Gouraud filler, the clipper and the clipped draw that joins them, by reading back
 * pixels and clipped vertices. Fill reaches the filler directly, Clip returns the clipped polygon,
 * and Draw takes the full path. FanFrame fills a clipped polygon by hand as a fan around its first
 * vertex, and Draw must leave the same frame. The expected numbers come from 10.6 positions and
 * 8.8 colours whose steps are truncated, so they pin exact rounding as well as shape. Tests that
 * draw more than once clear the frame in between, because the pixels are checked over the whole
 * frame.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render3d/detail.h"
#include "render3d/raster_testing.h"
#include "render3d/render3d.h"

namespace {

using render3d::gouraud::ClipVertex;

class Gouraud : public rastertest::Raster {
 protected:
  void Fill(ClipVertex a, ClipVertex b, ClipVertex c) {
    FillGouraudTriangle(a.X, a.Y, b.X, b.Y, c.X, c.Y, a.C, b.C, c.C, rastertest::kSeg);
  }
  void Draw(ClipVertex a, ClipVertex b, ClipVertex c) {
    DrawGouraudTriangle(a.X, a.Y, b.X, b.Y, c.X, c.Y, a.C, b.C, c.C, rastertest::kSeg);
  }
  std::vector<ClipVertex> Clip(ClipVertex a, ClipVertex b, ClipVertex c) {
    ClipVertex out[8];
    const uint16_t n = render3d::detail::ClipGouraudPolygon({a, b, c}, out);
    return std::vector<ClipVertex>(out, out + n);
  }
  // Clears again after the snapshot, so the caller's next Draw starts from background and can be
  // compared directly.
  std::vector<uint8_t> FanFrame(const std::vector<ClipVertex>& p) {
    Clear();
    for (size_t b = 2; b < p.size(); ++b) Fill(p[0], p[b - 1], p[b]);
    std::vector<uint8_t> f = Snapshot();
    Clear();
    return f;
  }
  using V8 = std::vector<uint8_t>;
  using Ext = std::pair<int, int>;
  using XYC = std::vector<std::tuple<int, int, int>>;
  // Tuples let a whole polygon, vertex order included, be compared in one check.
  static XYC Listed(const std::vector<ClipVertex>& p) {
    XYC l;
    for (const ClipVertex& v : p) l.emplace_back(v.X, v.Y, v.C);
    return l;
  }
};

TEST_F(Gouraud, FlatTopEdgesStopOneStepShortOfTheBottom) {
  // Steps are divided by the row count, 5, not the height, 4. Colour gains 40 / 5 = 8 a row, so
  // row 4 has 170 + 32 = 202, not 210. The right edge loses 256 / 5 = 51 a row: 205 >> 6 = 3 on
  // row 1.
  Fill({0, 0, 170}, {4, 0, 170}, {0, 4, 210});
  EXPECT_EQ(Row(0, 0, 4), (V8{170, 170, 170, 170, 170}));
  EXPECT_EQ(Extent(1), Ext(0, 3));
  EXPECT_EQ(Row(1, 0, 3), (V8{178, 178, 178, 178}));
  EXPECT_EQ(Extent(4), Ext(0, 0));
  EXPECT_EQ(At(0, 4), 202);
  EXPECT_EQ(Extent(5), Ext(-1, -1));
}

TEST_F(Gouraud, MiddleRightTriangleOfTheWorkedExample) {
  // The long edge at row 14 has colour 100 + 4 * 40 / 10 = 116, so the span step is (120 - 116) *
  // 256 / 11 = 93. Row 11 starts at 25600 + 930 = 26530, and its high bytes run 103, 103, 104.
  Fill({10, 10, 100}, {20, 14, 120}, {12, 20, 140});
  EXPECT_EQ(Extent(9), Ext(-1, -1));
  EXPECT_EQ(Extent(10), Ext(10, 10));
  EXPECT_EQ(At(10, 10), 100);
  EXPECT_EQ(Extent(11), Ext(10, 12));
  EXPECT_EQ(Row(11, 10, 12), (V8{103, 103, 104}));
  EXPECT_EQ(Extent(14), Ext(10, 20));
  const V8 row14 = Row(14, 10, 20);
  EXPECT_EQ(row14.front(), 114);
  EXPECT_EQ(row14.back(), 118);
  for (size_t k = 1; k < row14.size(); ++k) EXPECT_LE(row14[k - 1], row14[k]);
  EXPECT_EQ(Extent(20), Ext(11, 13));
  EXPECT_EQ(Row(20, 11, 13), (V8{136, 136, 137}));
  EXPECT_EQ(Extent(21), Ext(-1, -1));
}

TEST_F(Gouraud, ZeroHeightTriangleIsDrawnInTheFirstColour) {
  // Vertex 3 becomes the middle one, so the second half runs from column 5 to 20 with step 0;
  // column 100 is never reached.
  Fill({5, 50, 30}, {100, 50, 60}, {20, 50, 90});
  EXPECT_EQ(Extent(50), Ext(5, 20));
  EXPECT_EQ(Row(50, 5, 20), V8(16, 30));
  EXPECT_EQ(WrittenCount(), 16);
  Clear();
  // The middle vertex now lies left of the top one, so the second span is empty and the first
  // half's single pixel remains.
  Fill({50, 50, 30}, {100, 50, 60}, {20, 50, 90});
  EXPECT_EQ(Extent(50), Ext(50, 50));
  EXPECT_EQ(At(50, 50), 30);
  EXPECT_EQ(WrittenCount(), 1);
}

TEST_F(Gouraud, ColourAccumulatorWrapsWithoutSaturating) {
  // Row 1 holds 250 + 8 = 258, which wraps to 2; row 4 holds 282, which wraps to 26.
  Fill({0, 0, 250}, {4, 0, 250}, {0, 4, 290});
  EXPECT_EQ(At(0, 1), 2);
  EXPECT_EQ(At(0, 4), 26);
  Clear();
  // Falling by 8 a row, the colour goes 10, 2, then -6, which reads as 250.
  Fill({0, 0, 10}, {4, 0, 10}, {0, 4, -30});
  EXPECT_EQ(At(0, 1), 2);
  EXPECT_EQ(At(0, 2), 250);
}

TEST_F(Gouraud, EqualRowsKeepVertexOneOnTop) {
  // Vertex 3 above, vertices 1 and 2 on one row: vertex 1 is the middle
  // vertex, so the bottom row stops short of vertex 2's column (the
  // textured filler, taking vertex 2 as the upper one, reaches it).
  Fill({0, 10, 50}, {10, 10, 150}, {0, 0, 50});
  // The long edge steps 640 / 11 = 58 a row, so row 10 ends at 580 >> 6 = 9.
  EXPECT_EQ(Extent(10), Ext(0, 9));
  EXPECT_EQ(At(0, 10), 50);
  EXPECT_EQ(At(1, 10), 59);
}

TEST_F(Gouraud, LargeTriangleFillsEveryRow) {
  Fill({0, 0, 100}, {319, 199, 180}, {5, 190, 140});
  for (int y = 0; y < 200; ++y) {
    const Ext e = Extent(y);
    EXPECT_GE(e.first, 0) << y;
    // As many written pixels as the extent is wide means the row has no holes.
    EXPECT_EQ(int(Written(y).size()), e.second - e.first + 1) << y;
  }
  for (int k = 64000; k < 65536; ++k) ASSERT_EQ(Frame()[k], rastertest::kBg) << k;
}

TEST_F(Gouraud, MiddleVertexOnTheLongEdgeTakesTheWholeDifference) {
  // XL = Mid.X: dC = (Mid.C - CL) shl 8 = 40 per pixel.
  Fill({0, 0, 100}, {5, 5, 140}, {10, 10, 100});
  // The stepped long edge is at 5 * 58 = 290, column 4, though XL is 5. The span therefore has two
  // pixels while its divisor was 1.
  EXPECT_EQ(Extent(5), Ext(4, 5));
  EXPECT_EQ(Row(5, 4, 5), (V8{100, 140}));
}

TEST_F(Gouraud, OnScreenTrianglesAreAcceptedWhole) {
  // Each triangle has a vertex exactly on one border, as columns 0 and 319 and rows 0 and 199
  // count as on screen.
  const ClipVertex tris[][3] = {{{0, 50, 100}, {100, 10, 120}, {90, 120, 90}},
                                {{319, 50, 100}, {100, 10, 120}, {90, 120, 90}},
                                {{30, 0, 100}, {100, 10, 120}, {90, 120, 90}},
                                {{30, 199, 100}, {100, 10, 120}, {90, 120, 90}}};
  for (const auto& t : tris) {
    Clear();
    Fill(t[0], t[1], t[2]);
    const std::vector<uint8_t> want = Snapshot();
    Clear();
    Draw(t[0], t[1], t[2]);
    EXPECT_EQ(Snapshot(), want);
    EXPECT_EQ(Clip(t[0], t[1], t[2]).size(), 3u);
  }
}

TEST_F(Gouraud, TriangleOffOneSideDrawsNothing) {
  EXPECT_TRUE(Clip({-50, 10, 9}, {-1, 100, 9}, {-30, 150, 9}).empty());
  EXPECT_TRUE(Clip({10, 200, 9}, {100, 300, 9}, {200, 250, 9}).empty());
  Draw({-50, 10, 9}, {-1, 100, 9}, {-30, 150, 9});
  Draw({10, -5, 9}, {100, -1, 9}, {200, -80, 9});
  EXPECT_EQ(WrittenCount(), 0);
}

TEST_F(Gouraud, TouchingInOneVertexDrawsThatPixel) {
  // The vertex and the two cuts beside it coincide, and the resulting zero-height triangle still
  // draws its one pixel.
  EXPECT_EQ(Listed(Clip({0, 50, 77}, {-10, 40, 9}, {-10, 60, 9})),
            (XYC{{0, 50, 77}, {0, 50, 77}, {0, 50, 77}}));
  Draw({0, 50, 77}, {-10, 40, 9}, {-10, 60, 9});
  EXPECT_EQ(WrittenCount(), 1);
  EXPECT_EQ(At(0, 50), 77);
}

TEST_F(Gouraud, ColourCutsOfTheWorkedExample) {
  const ClipVertex a{-20, -20, 100}, b{100, 10, 120}, c{10, 100, 140};
  const std::vector<ClipVertex> p = Clip(a, b, c);
  // The edge from c to a meets x = 0 a third of the way along: row 100 - 40 = 60, colour 140 - 13
  // = 127, the 13.33 being truncated.
  EXPECT_EQ(Listed(p),
            (XYC{{0, 60, 127}, {0, 0, 108}, {60, 0, 113}, {100, 10, 120}, {10, 100, 140}}));
  const std::vector<uint8_t> want = FanFrame(p);
  Draw(a, b, c);
  EXPECT_EQ(Snapshot(), want);
  EXPECT_GT(WrittenCount(), 4000);
}

TEST_F(Gouraud, VertexBeyondACornerLeavesFiveOrFourVertices) {
  // The corner (0, 0) inside the triangle: it is one of the five.
  std::vector<ClipVertex> p = Clip({-10, -10, 100}, {100, 5, 120}, {5, 100, 140});
  ASSERT_EQ(p.size(), 5u);
  EXPECT_EQ(p[1].X, 0);
  EXPECT_EQ(p[1].Y, 0);
  std::vector<uint8_t> want = FanFrame(p);
  Draw({-10, -10, 100}, {100, 5, 120}, {5, 100, 140});
  EXPECT_EQ(Snapshot(), want);
  // The corner outside: four vertices, a fan of two.
  Clear();
  p = Clip({-1, -20, 100}, {10, 5, 120}, {30, 5, 140});
  ASSERT_EQ(p.size(), 4u);
  // The two edges from the first vertex cross row 0 at columns 24 and 7, both right of the corner,
  // so the corner is not added.
  EXPECT_EQ(p[0].X, 24);
  EXPECT_EQ(p[1].X, 7);
  want = FanFrame(p);
  Draw({-1, -20, 100}, {10, 5, 120}, {30, 5, 140});
  EXPECT_EQ(Snapshot(), want);
  EXPECT_GT(WrittenCount(), 0);
}

}  // namespace
