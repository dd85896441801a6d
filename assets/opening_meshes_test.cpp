// OPENING's shaded meshes and their data files: counts, ranges, the shape the
// vertices follow, the ring-grid faces, outward winding and normals, the
// shade tables and the torus palette's rule.
#include "assets/opening_meshes.h"

#include <gtest/gtest.h>

#include "assets/test_data.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"

namespace {

using assets::P3;

using assets_test::ReadData;
using assets_test::ReadNormals;

// Degrees to radians. The ring angles below step by 22.5, so 16 steps make a full turn.
double Rad(double d) {
  return d * std::numbers::pi / 180;
}

// The torus's frame as the shape is described: axis N, E1 across it, E2 = N x E1.
struct TorusShape {
  P3 c{5.68, 0.17, -3.12}, n, e1, e2;
  TorusShape() {
    // The order matters: e2 is the cross product of the other two, so both must be set first. n
    // and e1 are perpendicular to within rounding, which makes e2 practically a unit vector.
    n = assets::Unit({0.296, -0.814, 0.500});
    e1 = assets::Unit({0.630, -0.227, -0.743});
    e2 = assets::Cross(n, e1);
  }
  // The centre of ring r on a circle of radius 70 around c: ring 0 lies along e1 and ring 4, at 90
  // degrees, along e2.
  P3 Tube(int r) const {
    return c + (e1 * std::cos(Rad(22.5 * r)) + e2 * std::sin(Rad(22.5 * r))) * 70.0;
  }
  // Goes round the tube of radius 45.6, starting on the outside. Step 0 is 115.6 from the axis,
  // step 4 is 45.6 up along n and step 8 is 24.4 from the axis.
  P3 Point(int r, int j) const {
    P3 u = assets::Unit(Tube(r) - c);
    return c + u * (70 + 45.6 * std::cos(Rad(22.5 * j))) + n * (45.6 * std::sin(Rad(22.5 * j)));
  }
};

// The ring centres lie on a circle of radius 186.74 in the plane Y = 0, and ring 0 starts at
// -40.33 degrees.
P3 RingTube(int j) {
  const double ph = Rad(-40.33 + 22.5 * j);
  return {-9.08 + 186.74 * std::cos(ph), 0, -5.46 + 186.74 * std::sin(ph)};
}
// Eight steps of 45 degrees round a slightly elliptical tube. Step 0 is 235.25 from the axis, step
// 2 has Y = -48.04 and step 4 is 138.23 from the axis.
P3 RingPoint(int j, int k) {
  const double ph = Rad(-40.33 + 22.5 * j), t = Rad(45.0 * k);
  const double rho = 186.74 + 48.51 * std::cos(t);
  return {-9.08 + rho * std::cos(ph), -48.04 * std::sin(t), -5.46 + rho * std::sin(ph)};
}

// A mesh together with the formula it should follow: point gives the ideal place of a vertex and
// tube the centre of its ring. Both are plain function pointers, which is why the torus methods
// are wrapped in free functions.
struct Mesh {
  const char* name;
  int rings, size;
  std::vector<Vec3> v;
  std::vector<Face> f;
  std::vector<Vec3> normals;
  int lo[3], hi[3];
  double tolerance;
  P3 (*point)(int ring, int step);
  P3 (*tube)(int ring);
};

const TorusShape kTorus;
P3 TorusPoint(int r, int j) {
  return kTorus.Point(r, j);
}
P3 TorusTube(int r) {
  return kTorus.Tube(r);
}

std::vector<Mesh> Meshes() {
  Mesh t{
      "torus",        16,   16,         {},       {}, ReadNormals("TORUS5X.NOR"), {-107, -86, -108},
      {118, 86, 102}, 1.25, TorusPoint, TorusTube};
  t.v.assign(std::begin(TorusMesh.vertices), std::end(TorusMesh.vertices));
  t.f.assign(std::begin(TorusMesh.faces), std::end(TorusMesh.faces));
  Mesh d{
      "dot ring",     16,  8,         {},      {}, ReadNormals("DOTSHADE.NOR"), {-244, -48, -240},
      {226, 48, 229}, 1.0, RingPoint, RingTube};
  d.v.assign(std::begin(DotShadeMesh.vertices), std::end(DotShadeMesh.vertices));
  d.f.assign(std::begin(DotShadeMesh.faces), std::end(DotShadeMesh.faces));
  return {t, d};
}

int32_t Axis(const Vec3& v, int a) {
  return a == 0 ? v.X : a == 1 ? v.Y : v.Z;
}

TEST(OpeningMeshes, CountsAndFileSizes) {
  EXPECT_EQ(std::size(TorusMesh.vertices), 256u);
  EXPECT_EQ(std::size(TorusMesh.faces), 512u);
  EXPECT_EQ(std::size(DotShadeMesh.vertices), 128u);
  EXPECT_EQ(std::size(DotShadeMesh.faces), 256u);
  EXPECT_EQ(ReadData("TORUS5X.NOR").size(), 3072u);
  EXPECT_EQ(ReadData("DOTSHADE.NOR").size(), 1536u);
  EXPECT_EQ(ReadData("TORUS5X.ANG").size(), 2001u);
  EXPECT_EQ(ReadData("DOTSHADE.ANG").size(), 2001u);
}

TEST(OpeningMeshes, VerticesSpanTheirRangesAndFollowTheShape) {
  for (const Mesh& m : Meshes()) {
    SCOPED_TRACE(m.name);
    for (int a = 0; a < 3; ++a) {
      int32_t lo = Axis(m.v[0], a), hi = lo;
      // The extremes must match exactly, while single vertices are held to the formula only within
      // the tolerance, which has to cover their rounding to whole numbers.
      for (const Vec3& p : m.v) lo = std::min(lo, Axis(p, a)), hi = std::max(hi, Axis(p, a));
      EXPECT_EQ(lo, m.lo[a]) << "axis " << a;
      EXPECT_EQ(hi, m.hi[a]) << "axis " << a;
    }
    for (int r = 0; r < m.rings; ++r) {
      for (int s = 0; s < m.size; ++s) {
        const P3 want = m.point(r, s);
        const P3 got = assets::ToP3(m.v[size_t(m.size * r + s)]);
        EXPECT_LE(std::abs(got.x - want.x), m.tolerance) << r << "," << s;
        EXPECT_LE(std::abs(got.y - want.y), m.tolerance) << r << "," << s;
        EXPECT_LE(std::abs(got.z - want.z), m.tolerance) << r << "," << s;
      }
    }
  }
}

TEST(OpeningMeshes, FacesFollowTheRingGridAndEveryVertexHasSix) {
  for (const Mesh& m : Meshes()) {
    SCOPED_TRACE(m.name);
    // Ring and step both wrap. For the last quad of the torus, r = 15 and s = 15, the first face
    // is 256, 1, 241.
    auto p = [&](int r, int s) { return m.size * (r % m.rings) + (s % m.size) + 1; };
    for (int r = 0; r < m.rings; ++r) {
      for (int s = 0; s < m.size; ++s) {
        // Odd and even refer to face numbers counted from 1, so the odd face has the even index.
        const Face& odd = m.f[size_t(2 * (m.size * r + s))];
        const Face& even = m.f[size_t(2 * (m.size * r + s) + 1)];
        EXPECT_EQ(odd.A, p(r, s));
        EXPECT_EQ(odd.B, p(r + 1, s + 1));
        EXPECT_EQ(odd.C, p(r, s + 1));
        EXPECT_EQ(even.A, p(r, s));
        EXPECT_EQ(even.B, p(r + 1, s));
        EXPECT_EQ(even.C, p(r + 1, s + 1));
      }
    }
    std::vector<int> uses(m.v.size() + 1, 0);
    // Counts by corner number, which is why uses has an unused slot 0. Each vertex touches six
    // faces because the grid has two triangles per vertex and wraps at both ends.
    for (const Face& f : m.f) ++uses[size_t(f.A)], ++uses[size_t(f.B)], ++uses[size_t(f.C)];
    for (size_t v = 1; v < uses.size(); ++v) EXPECT_EQ(uses[v], 6) << "vertex " << v;
    const assets::Topology t = assets::CheckTopology(int(m.v.size()), m.f);
    EXPECT_TRUE(t.Closed());
    EXPECT_EQ(t.components, 1);
  }
}

TEST(OpeningMeshes, FacesAndNormalsPointOutOfTheTube) {
  for (const Mesh& m : Meshes()) {
    SCOPED_TRACE(m.name);
    EXPECT_GT(assets::SignedVolume6(m.v, m.f), 0);
    ASSERT_EQ(m.normals.size(), m.v.size());
    for (const Face& f : m.f) {
      const P3 n = assets::FaceNormal(m.v, f);
      // The sum of the corner normals gives the side on which the face is lit. The face normal
      // must point to the same side, or winding and shading would disagree.
      const P3 corners = assets::ToP3(m.normals[size_t(f.A - 1)]) +
                         assets::ToP3(m.normals[size_t(f.B - 1)]) +
                         assets::ToP3(m.normals[size_t(f.C - 1)]);
      EXPECT_GT(assets::DotP(n, corners), 0) << f.A << "," << f.B << "," << f.C;
    }
    for (int r = 0; r < m.rings; ++r) {
      for (int s = 0; s < m.size; ++s) {
        const size_t i = size_t(m.size * r + s);
        const P3 n = assets::ToP3(m.normals[i]);
        // The direction from the ring's centre to the vertex. It is the true normal of a round
        // tube but only close to it on the elliptical one, so the dot ring gets the looser limit.
        const P3 out = assets::Unit(assets::ToP3(m.v[i]) - m.tube(r));
        // Outward, and the torus's round tube gives the normal its direction.
        EXPECT_GT(assets::DotP(assets::Unit(n), out), m.size == 16 ? 0.999 : 0.99) << i;
        EXPECT_NEAR(assets::Length(n), kOpeningNormalLength, 1.0) << i;
      }
    }
  }
}

TEST(OpeningMeshes, TorusShadeTableRunsUpTheRedRampOverWhatTheTorusReads) {
  const std::vector<uint8_t> t = ReadData("TORUS5X.ANG");
  ASSERT_EQ(t.size(), 2001u);
  // The range is 1000 - 941 to 1000 + 941; entries outside it are not checked. That is also why
  // the comparison with the previous entry starts one later, at 60.
  for (size_t k = 59; k <= 1941; ++k) {
    EXPECT_GE(t[k], 170) << k;
    EXPECT_LE(t[k], 237) << k;
    if (k > 59) {
      EXPECT_GE(t[k], t[k - 1]) << k;
    }
  }
  EXPECT_EQ(t[1941], 237);
  // With at least 170 at the start, the lower half climbs at most 21 colours, so the remaining 46
  // or more fall in the upper half.
  EXPECT_LE(t[1000], 191);
}

TEST(OpeningMeshes, DotShadeTableRunsUpItsRampToWhite) {
  const std::vector<uint8_t> t = ReadData("DOTSHADE.ANG");
  ASSERT_EQ(t.size(), 2001u);
  for (size_t k = 0; k <= 2000; ++k) {
    EXPECT_GE(t[k], 4) << k;
    if (k > 0) {
      EXPECT_GE(t[k], t[k - 1]) << k;
    }
  }
  EXPECT_EQ(t[2000], 255);
  // The middle is still below 64 while the end is 255, so the table climbs much more steeply in
  // its upper half.
  EXPECT_LT(t[1000], 64);
}

// The fields are int, not bytes, so that TorusRule can return -1 for a blue it does not fix.
struct Colour {
  int r, g, b;
};

// The palette's rule, row by row.
Colour TorusRule(int i) {
  static const int kGreys[17] = {0, 3, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0, 0, 0};
  if (i <= 3) return {0, 0, 0};
  if (i <= 63) return {0, 0, -1};  // rising blue, checked apart
  if (i <= 108) return {0, 0, 22};
  if (i <= 137) {
    const int rg = i <= 119 ? 0 : i <= 127 ? 1 : i <= 131 ? 2 : i <= 134 ? 3 : 4;
    // Integer division rounds down, so the order of the operations counts: at 109 it is 18 + 164 /
    // 30 = 23, one above the flat 22 before it, and at 137 it is 18 + 1312 / 30 = 61.
    return {rg, rg, 18 + 41 * (i - 105) / 30};
  }
  if (i <= 156) return {5 + 3 * (i - 138), 5 + 3 * (i - 138), 63};
  if (i == 157 || i == 255) return {63, 63, 63};
  if (i <= 190) return {19, 0, 0};
  if (i <= 218) return {19 + 44 * (i - 190) / 28, 0, 0};
  // Green and blue follow each other up to white: entry 219 gives 64 / 19 - 1 = 2 and entry 237
  // gives 64 - 1 = 63.
  if (i <= 237) return {63, 64 * (i - 218) / 19 - 1, 64 * (i - 218) / 19 - 1};
  return {kGreys[i - 238], kGreys[i - 238], kGreys[i - 238]};
}

TEST(OpeningMeshes, TorusPaletteFollowsItsRule) {
  for (int i = 0; i < 256; ++i) {
    const Colour want = TorusRule(i);
    const uint8_t* got = &TorusPalette[3 * i];
    EXPECT_EQ(got[0], want.r) << i;
    EXPECT_EQ(got[1], want.g) << i;
    if (want.b >= 0) {
      EXPECT_EQ(got[2], want.b) << i;
    }
  }
  // 4..63: blue rising evenly from 1 to 21, a step at least every three.
  EXPECT_EQ(TorusPalette[3 * 4 + 2], 1);
  EXPECT_EQ(TorusPalette[3 * 63 + 2], 21);
  for (int i = 5; i <= 63; ++i) {
    const int step = TorusPalette[3 * i + 2] - TorusPalette[3 * (i - 1) + 2];
    EXPECT_TRUE(step == 0 || step == 1) << i;
    // Starts at 7 because the entry three before it must already belong to the ramp, which begins
    // at 4.
    if (i >= 7) {
      EXPECT_GT(TorusPalette[3 * i + 2], TorusPalette[3 * (i - 3) + 2]) << i;
    }
  }
  // The two ramps end in white 80 entries apart.
  EXPECT_EQ(std::memcmp(&TorusPalette[3 * 157], &TorusPalette[3 * 237], 3), 0);
  // The comparison above only shows that the two entries are equal; this one pins their green to
  // full brightness.
  EXPECT_EQ(TorusPalette[3 * 237 + 1], 63);
}

}  // namespace
