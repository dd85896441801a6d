/*
 * Checks the clipped textured triangle from two sides: the polygon that ClipTexturedPolygon
 * returns, against worked positions and texture coordinates, and the frame that
 * DrawTexturedTriangle leaves. Clip and Positions serve the first. For the second, FanFrame fills
 * the same polygon straight through FillTexturedTriangle, and the drawn frame must match it byte
 * for byte. Both use the one frame buffer and the global ActiveTexture, so the expected frame is
 * taken and the buffer cleared before the draw under test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render3d/detail.h"
#include "render3d/raster_testing.h"
#include "render3d/render3d.h"

namespace {

using render3d::textured::ClipVertex;

struct Poly {
  std::vector<ClipVertex> v;
};

// The output array has the eight entries the clipper's signature asks for; only the first n are
// kept, and a triangle with nothing on screen gives an empty list.
Poly Clip(ClipVertex a, ClipVertex b, ClipVertex c) {
  ClipVertex out[8];
  const uint16_t n = render3d::detail::ClipTexturedPolygon({a, b, c}, out);
  return {std::vector<ClipVertex>(out, out + n)};
}

// Screen positions of a clipped polygon, for comparing with a list.
std::vector<std::pair<int, int>> Positions(const Poly& p) {
  std::vector<std::pair<int, int>> xy;
  for (const ClipVertex& v : p.v) xy.push_back({v.X, v.Y});
  return xy;
}

class TexClip : public rastertest::Raster {
 protected:
  void Draw(const std::vector<uint8_t>& tex, ClipVertex a, ClipVertex b, ClipVertex c) {
    DrawTexturedTriangle(a.X, a.Y, b.X, b.Y, c.X, c.Y, a.U, a.V, b.U, b.V, c.U, c.V,
                         rastertest::kSeg, tex.data());
  }
  // The frame that filling the polygon as a fan from its first vertex gives.
  std::vector<uint8_t> FanFrame(const std::vector<uint8_t>& tex, const Poly& p) {
    // Wipes the frame before and after, so anything drawn earlier is lost: call it before Draw,
    // not between Draw and Snapshot.
    Clear();
    ActiveTexture = tex.data();
    // Triangles (0, 1, 2), (0, 2, 3) and so on: five vertices make three, and fewer than three
    // make none.
    for (size_t b = 2; b < p.v.size(); ++b) {
      const ClipVertex &p0 = p.v[0], &pa = p.v[b - 1], &pb = p.v[b];
      FillTexturedTriangle(p0.X, p0.Y, pa.X, pa.Y, pb.X, pb.Y, p0.V, p0.U, pa.V, pa.U, pb.V, pb.U,
                           rastertest::kSeg);
    }
    std::vector<uint8_t> f = Snapshot();
    Clear();
    return f;
  }
  // A texture whose texels differ by both coordinates.
  std::vector<uint8_t> Mixed() {
    std::vector<uint8_t> t(65536);
    // The sum wraps at 256, so some texels equal the background, such as u = 85, v = 0: 255 + 1 =
    // 256, stored as 0. WrittenCount can therefore fall short of the pixels drawn with this
    // texture.
    for (int k = 0; k < 65536; ++k) t[k] = uint8_t((k >> 8) * 7 + (k & 255) * 3 + 1);
    return t;
  }
  using XY = std::vector<std::pair<int, int>>;
};

TEST_F(TexClip, TrianglesOnTheBoundariesAreAcceptedWhole) {
  // Columns 0 and 319 and rows 0 and 199 still count as on screen, so these triangles must give
  // the same frame as a direct call of the filler.
  const ClipVertex tris[][3] = {{{0, 50, 0, 0}, {100, 10, 50, 0}, {90, 120, 20, 90}},
                                {{319, 50, 0, 0}, {100, 10, 50, 0}, {90, 120, 20, 90}},
                                {{30, 0, 0, 0}, {100, 10, 50, 0}, {90, 120, 20, 90}},
                                {{30, 199, 0, 0}, {100, 10, 50, 0}, {90, 120, 20, 90}},
                                {{0, 0, 5, 5}, {319, 0, 250, 5}, {319, 199, 250, 250}}};
  const std::vector<uint8_t> tex = Mixed();
  for (const auto& t : tris) {
    Clear();
    ActiveTexture = tex.data();
    FillTexturedTriangle(t[0].X, t[0].Y, t[1].X, t[1].Y, t[2].X, t[2].Y, t[0].V, t[0].U, t[1].V,
                         t[1].U, t[2].V, t[2].U, rastertest::kSeg);
    const std::vector<uint8_t> want = Snapshot();
    Clear();
    // Cleared so that the check below shows Draw itself set the texture.
    ActiveTexture = nullptr;
    Draw(tex, t[0], t[1], t[2]);
    EXPECT_EQ(ActiveTexture, tex.data());
    EXPECT_EQ(Snapshot(), want);
    EXPECT_GT(WrittenCount(), 0);
  }
}

TEST_F(TexClip, TriangleOffOneSideDrawsNothingButSetsTheTexture) {
  // Each triangle comes within one pixel of its edge: column -1, column 320, row -1 and row 200.
  const ClipVertex tris[][3] = {{{-50, 10, 0, 0}, {-1, 100, 0, 0}, {-30, 150, 0, 0}},
                                {{320, 10, 0, 0}, {400, 100, 0, 0}, {330, 150, 0, 0}},
                                {{10, -5, 0, 0}, {100, -1, 0, 0}, {200, -80, 0, 0}},
                                {{10, 200, 0, 0}, {100, 300, 0, 0}, {200, 250, 0, 0}}};
  for (const auto& t : tris) {
    EXPECT_TRUE(Clip(t[0], t[1], t[2]).v.empty());
    ActiveTexture = nullptr;
    Draw(ones_, t[0], t[1], t[2]);
    EXPECT_EQ(ActiveTexture, ones_.data());
  }
  // The frame is not cleared between the draws, so this one count covers all four.
  EXPECT_EQ(WrittenCount(), 0);
}

TEST_F(TexClip, TriangleTouchingTheScreenInOneVertexDrawsNothing) {
  const Poly p = Clip({0, 50, 0, 0}, {-10, 40, 0, 0}, {-10, 60, 0, 0});
  // The vertex on column 0 is kept, and the cuts of the two edges that meet there fall on the same
  // point.
  EXPECT_EQ(Positions(p), (XY{{0, 50}, {0, 50}, {0, 50}}));
  Draw(ones_, {0, 50, 0, 0}, {-10, 40, 0, 0}, {-10, 60, 0, 0});
  EXPECT_EQ(WrittenCount(), 0);  // zero height: the textured filler skips it
}

TEST_F(TexClip, FiveVertexPolygonAndItsFan) {
  const ClipVertex a{-20, -20, 0, 0}, b{100, 10, 120, 30}, c{10, 100, 40, 200};
  const Poly p = Clip(a, b, c);
  // (60, 0) is the cut of a->b: -20 + 120 * 20 / 30 = 60. The screen corner (0, 0) lies inside the
  // triangle and so becomes a vertex.
  EXPECT_EQ(Positions(p), (XY{{0, 60}, {0, 0}, {60, 0}, {100, 10}, {10, 100}}));
  // Texture coordinates are cut like positions, from prev toward cur:
  // (0, 60) on c->a: 40 + (-40 * -10) div -30 = 27, 200 + (-200 * -10) div -30 = 134.
  EXPECT_EQ(p.v[0].U, 27);
  EXPECT_EQ(p.v[0].V, 134);
  const std::vector<uint8_t> tex = Mixed();
  const std::vector<uint8_t> want = FanFrame(tex, p);
  Draw(tex, a, b, c);
  EXPECT_EQ(Snapshot(), want);
  EXPECT_GT(WrittenCount(), 4000);
}

TEST_F(TexClip, CornerCrossingTriangleLeavesSevenVertices) {
  // All three vertices are off screen, so each of the seven left is a cut or a corner. This is the
  // longest polygon possible, and its fan has five triangles.
  const ClipVertex a{-97, 252, 3, 9}, b{146, -15, 200, 40}, c{325, 161, 90, 250};
  const Poly p = Clip(a, b, c);
  EXPECT_EQ(Positions(p),
            (XY{{319, 162}, {148, 199}, {0, 199}, {0, 146}, {132, 0}, {161, 0}, {319, 155}}));
  const std::vector<uint8_t> tex = Mixed();
  const std::vector<uint8_t> want = FanFrame(tex, p);
  Draw(tex, a, b, c);
  EXPECT_EQ(Snapshot(), want);
}

TEST_F(TexClip, TextureCutKeepsTheLow16BitsOfTheProduct) {
  // Cut of the edge (300, 100) -> (-200, 10) at X = 0: U = 0 + (250 * -300)
  // div -500, the product -75000 read as -9464, so 18 and not 150.
  const Poly p = Clip({-200, 10, 250, 0}, {100, 10, 250, 0}, {300, 100, 0, 0});
  ASSERT_EQ(p.v.size(), 4u);
  EXPECT_EQ(Positions(p), (XY{{0, 46}, {0, 10}, {100, 10}, {300, 100}}));
  EXPECT_EQ(p.v[0].U, 18);
  // Both ends of this edge have U = 250, so the difference is 0 and nothing can wrap.
  EXPECT_EQ(p.v[1].U, 250);
}

TEST_F(TexClip, CutsTruncateTowardZeroFromPrevTowardCur) {
  // The same edge listed both ways: (-7, 0) -> (10, 20) and back.
  const Poly one = Clip({-7, 0, 0, 0}, {10, 20, 0, 0}, {10, 0, 0, 0});
  const Poly two = Clip({10, 20, 0, 0}, {-7, 0, 0, 0}, {10, 0, 0, 0});
  // 0 + (20 * 7) div 17 = 8; from the other end 20 + (-20 * -10) div -17 = 9.
  EXPECT_EQ(Positions(one), (XY{{0, 0}, {0, 8}, {10, 20}, {10, 0}}));
  // -200 / 17 is -11.76, cut to -11, which gives 9; the exact crossing is at 8.24.
  EXPECT_EQ(Positions(two), (XY{{10, 20}, {0, 9}, {0, 0}, {10, 0}}));
}

TEST_F(TexClip, HugeTrianglesClipToOnScreenVertices) {
  // Far beyond the 16-bit product range the cut points are still exact, so
  // the polygon is the part of the triangle on screen.
  const Poly p = Clip({-30000, -30000, 0, 0}, {30000, -30000, 0, 0}, {0, 30000, 0, 0});
  ASSERT_GE(p.v.size(), 3u);
  ASSERT_LE(p.v.size(), 7u);
  for (const ClipVertex& v : p.v) {
    EXPECT_TRUE(v.X >= 0 && v.X <= 319 && v.Y >= 0 && v.Y <= 199) << v.X << "," << v.Y;
    // The screen lies wholly inside this triangle, which at row 199 still reaches about 14900
    // columns to either side of 0, so only screen corners can remain.
    EXPECT_TRUE((v.X == 0 || v.X == 319) && (v.Y == 0 || v.Y == 199)) << v.X << "," << v.Y;
  }
  Draw(ones_, {-30000, -30000, 0, 0}, {30000, -30000, 0, 0}, {0, 30000, 0, 0});
  EXPECT_GT(WrittenCount(), 60000);
  // The last group of a span on row 199 may write back up to seven bytes past the frame; they must
  // keep their value.
  for (int k = 64000; k < 65536; ++k) ASSERT_EQ(Frame()[k], rastertest::kBg) << k;
}

}  // namespace
