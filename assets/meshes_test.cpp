// The built-in meshes, their normals files and TABLE.SIN: counts, ranges,
// stored layout, face rules, topology and winding, as the parts rely on them.
#include <gtest/gtest.h>

#include "assets/test_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"

namespace {

using assets::P3;

using assets_test::ReadData;
using assets_test::ReadNormals;

// A stored word is the value plus 1000. The subtraction wraps in 16 bits and the cast to int16_t
// brings the sign back, so 710 gives -290 and 1244 gives 244.
int32_t SkullWord(int i) {
  return int32_t(int16_t(uint16_t(SkullMesh[i] - 1000)));
}

// One mesh in the form the shared tests loop over. Face corners are vertex numbers counted from 1,
// so corner k is v[k - 1]. The normals have their own count because the skull's file holds one
// more normal than the mesh has vertices.
struct MeshCase {
  const char* name;
  std::vector<Vec3> v;  // the vertices the faces may use
  std::vector<Face> f;
  assets::Box box;
  const char* normalsFile;
  size_t normalsCount;
  bool closed;
};

// Copies a mesh's fixed arrays into vectors and expects one normal per vertex. It marks the mesh
// as closed, so a mesh with openings must not be built here.
template <typename M>
MeshCase FromBuiltin(const char* name, const M& m, assets::Box box, const char* nor) {
  MeshCase c{name, {}, {}, box, nor, std::size(m.vertices), true};
  c.v.assign(std::begin(m.vertices), std::end(m.vertices));
  c.f.assign(std::begin(m.faces), std::end(m.faces));
  return c;
}

MeshCase SkullCase() {
  MeshCase c{"skull", {}, {}, {{-278, -290, -249}, {243, 211, 244}}, "SKULL.NOR", 703, false};
  for (int r = 0; r < 702; ++r)
    c.v.push_back({SkullWord(3 * r), SkullWord(3 * r + 1), SkullWord(3 * r + 2)});
  for (int r = 702; r < 1945; ++r)
    c.f.push_back({SkullWord(3 * r), SkullWord(3 * r + 1), SkullWord(3 * r + 2)});
  return c;
}

std::vector<MeshCase> AllMeshes() {
  return {SkullCase(),
          FromBuiltin("storus", StorusMesh, {{-297, -234, -207}, {350, 281, 251}}, "storus2.nor"),
          FromBuiltin("thing", ThingMesh, {{-37, -9, 0}, {96, 125, 134}}, "THING.NOR"),
          FromBuiltin("envmap", EnvMapMesh, {{-111, -88, -118}, {123, 86, 107}}, "ENVIRMAP.NOR"),
          FromBuiltin("phong", PhongMesh, {{-96, -86, -77}, {68, 74, 75}}, "PHONGB03.NOR")};
}

int32_t Axis(const Vec3& v, int a) {
  return a == 0 ? v.X : a == 1 ? v.Y : v.Z;
}

// The mean of the three corners; each corner number is lowered by 1 because faces count vertices
// from 1.
P3 Centroid(const std::vector<Vec3>& v, const Face& f) {
  return (assets::ToP3(v[size_t(f.A - 1)]) + assets::ToP3(v[size_t(f.B - 1)]) +
          assets::ToP3(v[size_t(f.C - 1)])) *
         (1.0 / 3);
}

// Directed edge uses, as the faces list them.
std::map<std::pair<int, int>, int> DirectedEdges(const std::vector<Face>& faces) {
  std::map<std::pair<int, int>, int> e;
  // The key is (from, to) in winding order: face {1, 3, 2} counts 1-3, 3-2 and 2-1. Two neighbours
  // wound the same way therefore list their shared edge as two different keys, one the reverse of
  // the other.
  for (const Face& f : faces) {
    ++e[{f.A, f.B}];
    ++e[{f.B, f.C}];
    ++e[{f.C, f.A}];
  }
  return e;
}

// --- Every mesh ---

TEST(Meshes, VerticesLieInTheirBoxAndReachItsSides) {
  for (const MeshCase& m : AllMeshes()) {
    SCOPED_TRACE(m.name);
    for (int a = 0; a < 3; ++a) {
      int32_t lo = Axis(m.v[0], a), hi = lo;
      for (const Vec3& p : m.v) {
        lo = std::min(lo, Axis(p, a));
        hi = std::max(hi, Axis(p, a));
      }
      EXPECT_GE(lo, m.box.lo[a]) << "axis " << a;
      EXPECT_LE(hi, m.box.hi[a]) << "axis " << a;
      // The vertices may not leave the box, and on each side they must come within 2% of its span.
      // For storus on X the span is 647, so the smallest X must lie in -297..-285.
      double span = m.box.hi[a] - m.box.lo[a];
      EXPECT_LE(lo - m.box.lo[a], 0.02 * span) << "axis " << a;
      EXPECT_LE(m.box.hi[a] - hi, 0.02 * span) << "axis " << a;
    }
  }
}

// The open skull passes here too, because an edge with only one face is counted in boundaryEdges
// and not in badEdges. One component means that no part of a mesh floats apart from the rest.
TEST(Meshes, FacesUseThreeDifferentVerticesAndEveryVertexIsUsed) {
  for (const MeshCase& m : AllMeshes()) {
    SCOPED_TRACE(m.name);
    assets::Topology t = assets::CheckTopology(int(m.v.size()), m.f);
    EXPECT_EQ(t.badFaces, 0);
    EXPECT_EQ(t.unusedVertices, 0);
    EXPECT_EQ(t.badEdges, 0);  // no edge used twice the same way or by three faces
    EXPECT_EQ(t.components, 1);
  }
}

TEST(Meshes, ClosedMeshesShareEveryEdgeOnceInEachDirection) {
  for (const MeshCase& m : AllMeshes()) {
    if (!m.closed) continue;
    SCOPED_TRACE(m.name);
    // On a closed surface with consistent winding, two faces meet at an edge and run along it in
    // opposite directions. So each directed edge occurs once and its reverse occurs once.
    auto edges = DirectedEdges(m.f);
    for (const auto& [e, n] : edges) {
      EXPECT_EQ(n, 1) << e.first << "-" << e.second;
      auto back = edges.find({e.second, e.first});
      // Fatal on purpose: the next check reads through back, which must not be the end iterator.
      ASSERT_NE(back, edges.end()) << e.first << "-" << e.second << " has no opposite";
      EXPECT_EQ(back->second, 1);
    }
    // The edge checks would also pass if all faces were turned inside out. The sign of the volume
    // tells the two cases apart.
    EXPECT_GT(assets::SignedVolume6(m.v, m.f), 0) << "wound inwards";
  }
}

TEST(Meshes, NormalsFilesHoldOneOutwardNormalOfLength43PerVertex) {
  for (const MeshCase& m : AllMeshes()) {
    SCOPED_TRACE(m.name);
    std::vector<uint8_t> bytes = ReadData(m.normalsFile);
    // A normal takes 12 bytes, so the skull's 703 make 8436. The check is fatal because the loop
    // at the end indexes the normals by vertex.
    ASSERT_EQ(bytes.size(), 12 * m.normalsCount);
    std::vector<Vec3> n = ReadNormals(m.normalsFile);
    for (const Vec3& k : n) {
      // The components are whole numbers, so the length can only come near 43; one unit either way
      // is allowed.
      EXPECT_NEAR(assets::Length(assets::ToP3(k)), 43, 1.0);
      // On a map coordinate 128 + ((+-1512 * c) sar 9) a component stays
      // within the map's rim and never wraps.
      EXPECT_LE(std::abs(k.X), 43);
      // With c = 43 the product is 65016 and the shift gives 126, or -127 for -43, so the
      // coordinate stays in 1..254. A component of 44 would give 128 + 129 = 257, which no longer
      // fits a byte.
      EXPECT_LE(std::abs(k.Y), 43);
    }
    // Outward: each normal agrees with the faces around its vertex.
    std::vector<P3> around(m.v.size(), P3{0, 0, 0});
    // Sums the face normals around each vertex. They are made unit length first, so a large face
    // counts no more than a small one.
    for (const Face& f : m.f) {
      P3 fn = assets::Unit(assets::FaceNormal(m.v, f));
      for (int k : {f.A, f.B, f.C}) around[size_t(k - 1)] = around[size_t(k - 1)] + fn;
    }
    // Runs over the vertices, not the normals, so the skull's extra last normal is left out of
    // this comparison. The limit 0.3 allows an angle of about 72 degrees between the two
    // directions.
    for (size_t i = 0; i < m.v.size(); ++i) {
      EXPECT_GT(assets::DotP(assets::Unit(around[i]), assets::Unit(assets::ToP3(n[i]))), 0.3)
          << "vertex " << i + 1;
    }
  }
}

// --- Ring grids ---

// v(r, p) = S*(r mod R) + (p mod S) + 1; face 2(S*r + p) + 1 is
// (v(r, p), v(r+1, p+1), v(r, p+1)), face 2(S*r + p) + 2 is
// (v(r, p), v(r+1, p), v(r+1, p+1)).
Face GridFace(int rings, int size, int index) {
  // Inverts the face numbering: two faces per quad, size quads per ring. With 28 rings of 20,
  // index 38 gives q = 19, r = 0, p = 19 and the face {20, 21, 1}, which wraps round the ring to
  // vertex 1.
  int q = index / 2, r = q / size, p = q % size;
  auto v = [&](int rr, int pp) { return size * (rr % rings) + (pp % size) + 1; };
  if (index % 2 == 0) return {v(r, p), v(r + 1, p + 1), v(r, p + 1)};
  return {v(r, p), v(r + 1, p), v(r + 1, p + 1)};
}

// The order of the corners counts: {22, 2, 1} is the same triangle as {1, 22, 2} with the same
// winding, yet it is not the same here.
bool Same(const Face& a, const Face& b) {
  return a.A == b.A && a.B == b.B && a.C == b.C;
}

TEST(RingGrid, EnvMapAndPhongFollowTheRuleWithoutException) {
  struct Case {
    const char* name;
    const Face* faces;
    int rings, size;
  } cases[] = {{"envmap", EnvMapMesh.faces, 16, 12}, {"phong", PhongMesh.faces, 28, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two faces per grid vertex: 2 * 16 * 12 = 384 for envmap and 2 * 28 * 20 = 1120 for phong.
    for (int i = 0; i < 2 * c.rings * c.size; ++i) {
      EXPECT_TRUE(Same(c.faces[i], GridFace(c.rings, c.size, i))) << "face " << i + 1;
    }
  }
}

TEST(RingGrid, PhongFacesNamedInItsDescription) {
  struct Case {
    int face;
    Face expect;
  } cases[] = {{1, {1, 22, 2}}, {2, {1, 21, 22}}, {39, {20, 21, 1}}, {1120, {560, 20, 1}}};
  // Face 39 wraps within its ring and face 1120 wraps in both directions: the ring after the last
  // is ring 0, so it joins vertex 560 to 20 and 1.
  for (const Case& c : cases) EXPECT_TRUE(Same(PhongMesh.faces[c.face - 1], c.expect)) << c.face;
}

TEST(RingGrid, StorusReplacesExactlyEightGridFacesAndAddsTwentyFour) {
  // Face numbers counted from 1. They pair up into four quads with a common edge: faces 23 and 26,
  // for example, are {12, 23, 13} and {13, 23, 24} and share the edge 13-23.
  const std::set<int> replaced = {23, 26, 41, 44, 45, 48, 55, 58};
  for (int i = 0; i < 320; ++i) {
    bool isGrid = Same(StorusMesh.faces[i], GridFace(16, 10, i));
    // An equality of two booleans, so it fails both when a listed face still follows the grid and
    // when an unlisted one departs from it.
    EXPECT_EQ(isGrid, !replaced.count(i + 1)) << "face " << i + 1;
  }
  std::set<int> extraUsed;
  // Besides its answer this records each vertex number above 160, the last grid vertex. It must
  // not return at the first hit, or a face with two such vertices would leave one unrecorded.
  auto usesExtra = [&](const Face& f) {
    bool any = false;
    for (int k : {f.A, f.B, f.C}) {
      if (k > 160) {
        extraUsed.insert(k);
        any = true;
      }
    }
    return any;
  };
  for (int i = 0; i < 344; ++i) {
    bool newOrReplaced = i >= 320 || replaced.count(i + 1);
    EXPECT_EQ(usesExtra(StorusMesh.faces[i]), newOrReplaced) << "face " << i + 1;
  }
  // Valid only after the loop above, whose calls to usesExtra fill the set.
  EXPECT_EQ(extraUsed.size(), 12u);
  // The replaced faces and the added ones cover the same four quads: every
  // grid corner they use is a corner of a replaced grid face.
  std::set<int> quadCorners;
  for (int f : replaced) {
    Face g = GridFace(16, 10, f - 1);
    quadCorners.insert({g.A, g.B, g.C});
  }
  for (int i = 0; i < 344; ++i) {
    // Skips the 312 unchanged grid faces. That leaves 8 replaced and 24 added faces, 32 in all for
    // the four quads.
    if (i < 320 && !replaced.count(i + 1)) continue;
    const Face& f = StorusMesh.faces[i];
    for (int k : {f.A, f.B, f.C}) {
      if (k <= 160) {
        EXPECT_TRUE(quadCorners.count(k)) << "face " << i + 1 << " corner " << k;
      }
    }
  }
}

// The ring number counts from 0, and the vertices of a ring must lie one after another in v.
P3 RingCentre(const std::vector<Vec3>& v, int ring, int size) {
  P3 sum{0, 0, 0};
  for (int p = 0; p < size; ++p) sum = sum + assets::ToP3(v[size_t(ring * size + p)]);
  return sum * (1.0 / size);
}

// The middle of the ring centres of a face's corners; a corner that is no
// grid vertex counts with the ring centre nearest to it.
P3 LocalCentre(const std::vector<Vec3>& v, const Face& f, int size, int gridVertices) {
  P3 sum{0, 0, 0};
  for (int k : {f.A, f.B, f.C}) {
    // The division gives the ring: with size 10, corner 21 lies in ring 2. For an extra storus
    // vertex such as 161 it would give ring 16, which does not exist, so those take the search
    // below.
    if (k <= gridVertices) {
      sum = sum + RingCentre(v, (k - 1) / size, size);
      continue;
    }
    P3 at = assets::ToP3(v[size_t(k - 1)]), best = RingCentre(v, 0, size);
    for (int r = 1; r < gridVertices / size; ++r) {
      P3 c = RingCentre(v, r, size);
      if (assets::Length(c - at) < assets::Length(best - at)) best = c;
    }
    sum = sum + best;
  }
  return sum * (1.0 / 3);
}

TEST(RingGrid, EveryFacePointsAwayFromItsRings) {
  struct Case {
    const char* name;
    std::vector<Vec3> v;
    std::vector<Face> f;
    int size, gridVertices;
  } cases[] = {{"storus",
                {std::begin(StorusMesh.vertices), std::end(StorusMesh.vertices)},
                {std::begin(StorusMesh.faces), std::end(StorusMesh.faces)},
                10,
                160},
               {"envmap",
                {std::begin(EnvMapMesh.vertices), std::end(EnvMapMesh.vertices)},
                {std::begin(EnvMapMesh.faces), std::end(EnvMapMesh.faces)},
                12,
                192},
               {"phong",
                {std::begin(PhongMesh.vertices), std::end(PhongMesh.vertices)},
                {std::begin(PhongMesh.faces), std::end(PhongMesh.faces)},
                20,
                560}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.f.size(); ++i) {
      // Points from the middle of the tube near the face to the face itself. A direction from the
      // middle of the whole mesh would not do, since faces on the inner side of a ring look
      // towards that middle.
      P3 out = Centroid(c.v, c.f[i]) - LocalCentre(c.v, c.f[i], c.size, c.gridVertices);
      EXPECT_GT(assets::DotP(assets::FaceNormal(c.v, c.f[i]), out), 0) << "face " << i + 1;
    }
  }
}

// --- Shapes ---

P3 Mean(const std::vector<Vec3>& v) {
  // Each vertex is scaled before it is added, so an empty list gives the zero point and no
  // division by zero takes place.
  P3 m{0, 0, 0};
  for (const Vec3& p : v) m = m + assets::ToP3(p) * (1.0 / double(v.size()));
  return m;
}

TEST(Shapes, MeanVerticesLieWhereTheObjectsSwingFrom) {
  struct Case {
    const char* name;
    std::vector<Vec3> v;
    P3 mean;
    double tolerance;
  } cases[] = {{"storus",
                {std::begin(StorusMesh.vertices), std::end(StorusMesh.vertices)},
                {38, 30, 21},
                12},
               {"phong",
                {std::begin(PhongMesh.vertices), std::end(PhongMesh.vertices)},
                {-15.9, 3.7, 18.9},
                0.5}};
  // The tolerance applies to each axis separately, and is much wider for storus (12) than for
  // phong (0.5).
  for (const Case& c : cases) {
    P3 m = Mean(c.v);
    EXPECT_NEAR(m.x, c.mean.x, c.tolerance) << c.name;
    EXPECT_NEAR(m.y, c.mean.y, c.tolerance) << c.name;
    EXPECT_NEAR(m.z, c.mean.z, c.tolerance) << c.name;
  }
}

TEST(Shapes, PhongObjectStaysWithinItsSphereAndUsesEachVertexSixTimes) {
  // One slot more than there are vertices, so the corner numbers 1..560 index it directly. The
  // 1120 faces have 3360 corners, which is 6 for each of the 560 vertices.
  std::vector<int> uses(561, 0);
  for (const Face& f : PhongMesh.faces) {
    for (int k : {f.A, f.B, f.C}) ++uses[size_t(k)];
  }
  for (int i = 1; i <= 560; ++i) {
    EXPECT_EQ(uses[size_t(i)], 6) << "vertex " << i;
    EXPECT_LE(assets::Length(assets::ToP3(PhongMesh.vertices[i - 1])), 104.92) << "vertex " << i;
  }
}

TEST(Shapes, PhongObjectIsNotASurfaceOfRevolution) {
  // Ring radii (mean distance of a ring's vertices from its centre) differ
  // from ring to ring, and the ring centres do not lie on one circle.
  double smallest = 1e9, largest = 0;
  for (int r = 0; r < 28; ++r) {
    std::vector<Vec3> ring(PhongMesh.vertices + 20 * r, PhongMesh.vertices + 20 * r + 20);
    P3 c = Mean(ring);
    // The radius is averaged over the ring's 20 vertices, so a ring need not be round. A torus
    // with a constant tube would give nearly equal radii and fail the final check.
    double radius = 0;
    for (const Vec3& p : ring) radius += assets::Length(assets::ToP3(p) - c) / 20;
    smallest = std::min(smallest, radius);
    largest = std::max(largest, radius);
  }
  EXPECT_GT(largest - smallest, 5);
}

TEST(Shapes, EnvMapTorusHasItsCentreRadiiAndTilt) {
  std::vector<P3> centres;
  for (int r = 0; r < 16; ++r) {
    centres.push_back(Mean({EnvMapMesh.vertices + 12 * r, EnvMapMesh.vertices + 12 * r + 12}));
  }
  P3 centre{0, 0, 0};
  for (const P3& c : centres) centre = centre + c * (1.0 / 16);
  EXPECT_NEAR(centre.x, 6, 3);
  EXPECT_NEAR(centre.y, -1, 3);
  EXPECT_NEAR(centre.z, -5.5, 3);
  // Adds the cross products of neighbouring spokes from the centre to the ring centres. The sum is
  // perpendicular to the torus's plane, and the modulo joins the last ring to the first.
  P3 normal{0, 0, 0};
  for (int r = 0; r < 16; ++r) {
    EXPECT_NEAR(assets::Length(centres[size_t(r)] - centre), 84, 5) << "ring " << r;
    normal =
        normal + assets::Cross(centres[size_t(r)] - centre, centres[size_t((r + 1) % 16)] - centre);
    for (int p = 0; p < 12; ++p) {
      P3 q = assets::ToP3(EnvMapMesh.vertices[12 * r + p]);
      EXPECT_NEAR(assets::Length(q - centres[size_t(r)]), 39, 4) << "ring " << r;
    }
  }
  // The sign depends on which way round the rings are numbered, so only the line of the axis is
  // compared. A cosine of 0.98 allows about 11 degrees of tilt error.
  EXPECT_GT(std::abs(assets::DotP(assets::Unit(normal), assets::Unit({0.30, -0.81, 0.50}))), 0.98);
}

TEST(Shapes, StorusLobesReachOutOnOppositeSides) {
  struct Case {
    int ring;
    P3 near;
    double within;
  } cases[] = {{5, {230, 160, 130}, 60},
               {13, {-175, -115, -90}, 60},
               {1, {0, 0, 0}, 120},
               {9, {0, 0, 0}, 120}};
  // Rings 5 and 13 are half of the 16 rings apart and must lie near the two lobe tips. Rings 1 and
  // 9, also half a turn apart, must pass within 120 of the origin.
  for (const Case& c : cases) {
    P3 m = Mean({StorusMesh.vertices + 10 * c.ring, StorusMesh.vertices + 10 * c.ring + 10});
    EXPECT_LT(assets::Length(m - c.near), c.within) << "ring " << c.ring;
  }
}

// --- THING ---

TEST(Thing, VertexTableAsGiven) {
  const Vec3 table[26] = {
      {-4, 24, 101}, {63, 24, 101}, {63, 91, 101},  {-4, 91, 101},  {-4, 24, 33},  {63, 24, 33},
      {63, 91, 33},  {-4, 91, 33},  {29, 57, 134},  {29, -9, 67},   {96, 57, 67},  {29, 57, 0},
      {29, 125, 67}, {-37, 57, 67}, {-37, 57, 134}, {29, 125, 134}, {29, 125, 0},  {96, 57, 0},
      {29, -9, 0},   {-37, -9, 67}, {-37, 57, 0},   {96, -9, 67},   {96, 57, 134}, {29, -9, 134},
      {96, 125, 67}, {-37, 125, 67}};
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(ThingMesh.vertices[i].X, table[i].X) << i + 1;
    EXPECT_EQ(ThingMesh.vertices[i].Y, table[i].Y) << i + 1;
    EXPECT_EQ(ThingMesh.vertices[i].Z, table[i].Z) << i + 1;
  }
}

TEST(Thing, EachFaceJoinsAnEdgePointOneOfItsCornersAndOneOfItsFaces) {
  std::set<std::vector<int>> seen;
  const P3 centre = {29.5, 57.5, 67};
  std::vector<Vec3> v(std::begin(ThingMesh.vertices), std::end(ThingMesh.vertices));
  for (const Face& f : ThingMesh.faces) {
    std::vector<int> c = {f.A, f.B, f.C};
    // Sorting tells the corners apart by kind, because the numbers are grouped: 1..8 are cube
    // corners, 9..14 face points and 15..26 edge points.
    std::sort(c.begin(), c.end());
    int corner = c[0], facePoint = c[1], edge = c[2];
    ASSERT_LE(corner, 8);
    ASSERT_TRUE(facePoint >= 9 && facePoint <= 14);
    ASSERT_GE(edge, 15);
    const Vec3 &e = v[size_t(edge - 1)], &k = v[size_t(corner - 1)], &p = v[size_t(facePoint - 1)];
    for (int a = 0; a < 3; ++a) {
      // The middle of the cube on each axis, as the table has it. Edge point 15 at (-37, 57, 134)
      // sits at the middle only on Y, so its edge runs along Y, and X and Z are compared with the
      // corner.
      int32_t ea = Axis(e, a), mid = a == 0 ? 29 : a == 1 ? 57 : 67;
      if (ea == mid) continue;  // the edge's own axis
      // The corner lies on the edge's side of the cube on both outer axes.
      EXPECT_EQ(ea > mid, Axis(k, a) > mid);
    }
    int sharedOuter = 0;
    for (int a = 0; a < 3; ++a) {
      int32_t mid = a == 0 ? 29 : a == 1 ? 57 : 67;
      // A face point leaves the middle on one axis, and there it must match the edge point. A
      // match adds 1 and a mismatch 100, so only a single match gives 1: point 9 (Z 134) fits edge
      // point 15, point 12 (Z 0) does not.
      if (Axis(p, a) != mid) sharedOuter += Axis(p, a) == Axis(e, a) ? 1 : 100;
    }
    EXPECT_EQ(sharedOuter, 1) << "face point " << facePoint << " is not on edge point " << edge;
    EXPECT_GT(assets::DotP(assets::FaceNormal(v, f), Centroid(v, f) - centre), 0);
    // The sorted corners identify a face, so a repeated one fails here. Each of the 12 edges has 2
    // corners and 2 neighbouring sides, which makes 48 faces.
    EXPECT_TRUE(seen.insert(c).second);
  }
  EXPECT_EQ(seen.size(), 48u);
}

// --- The skull ---

TEST(Skull, StoredRecordsAreValuesPlus1000) {
  // Without the offset the coordinates lie in -290..244, the extremes of the skull's box, and the
  // corner numbers in the loop below in 1..702.
  for (int i = 0; i < 702 * 3; ++i) {
    EXPECT_GE(SkullMesh[i], 710) << i;
    EXPECT_LE(SkullMesh[i], 1244) << i;
  }
  for (int i = 702 * 3; i < 1945 * 3; ++i) {
    EXPECT_GE(SkullMesh[i], 1001) << i;
    EXPECT_LE(SkullMesh[i], 1702) << i;
  }
}

TEST(Skull, Record703IsVertex321AndFace1IsAnOutwardFace) {
  EXPECT_EQ(SkullMesh[702 * 3], 1003);
  EXPECT_EQ(SkullMesh[702 * 3 + 1], 1002);
  EXPECT_EQ(SkullMesh[702 * 3 + 2], 1001);
  MeshCase m = SkullCase();
  // Face 1 lies at the crown: its normal points up the screen (-Y).
  P3 n = assets::Unit(assets::FaceNormal(m.v, m.f[0]));
  EXPECT_LT(n.y, -0.5);
}

TEST(Skull, OnePieceWithOpeningsWhoseEdgesMakeTheCountsAddUp) {
  MeshCase m = SkullCase();
  assets::Topology t = assets::CheckTopology(702, m.f);
  int loops = assets::BoundaryLoops(m.f);
  EXPECT_GE(loops, 1);
  // The Euler characteristic V - E + F. For a surface in one piece it equals 2 - 2g - h with genus
  // g and h openings, which is solved for 2g in the next line; an odd or negative result would
  // mean that the counts contradict each other.
  int chi = 702 - t.edges + 1243;
  int genus2 = 2 - loops - chi;  // twice the genus
  EXPECT_EQ(genus2 % 2, 0);
  EXPECT_GE(genus2, 0);
  // F = 2V - 4 + 4g + 2h - B.
  EXPECT_EQ(1243, 2 * 702 - 4 + 2 * genus2 + 2 * loops - t.boundaryEdges);
}

TEST(Skull, FacesAreWoundOutwards) {
  MeshCase m = SkullCase();
  P3 centre = Mean(m.v);
  // The openings are small next to the whole, so the volume the faces wind
  // around the centre is positive; and nearly every face looks away from it.
  double volume = 0;
  int away = 0;
  for (const Face& f : m.f) {
    P3 a = assets::ToP3(m.v[size_t(f.A - 1)]) - centre,
       b = assets::ToP3(m.v[size_t(f.B - 1)]) - centre,
       c = assets::ToP3(m.v[size_t(f.C - 1)]) - centre;
    // The sum is taken around the mean vertex because the mesh is open: without the missing
    // patches the result depends on the chosen point.
    volume += assets::DotP(a, assets::Cross(b, c));
    if (assets::DotP(assets::FaceNormal(m.v, f), Centroid(m.v, f) - centre) > 0) ++away;
  }
  EXPECT_GT(volume, 0);
  // The bound is 994 faces. It is not all 1243, because a hollow in the surface can face the
  // centre although it is wound correctly.
  EXPECT_GT(away, 1243 * 8 / 10);
}

TEST(Skull, FaceLooksAtTheViewer) {
  // The eye sockets and the nasal opening are at the front (-Z): the rims of
  // the openings there lie in front of the middle.
  MeshCase m = SkullCase();
  auto edges = DirectedEdges(m.f);
  int front = 0, all = 0;
  P3 centre = Mean(m.v);
  for (const auto& [e, n] : edges) {
    // An edge whose reverse is also listed has a face on both sides. Those left over are the rims
    // of the openings.
    if (edges.count({e.second, e.first})) continue;
    ++all;
    const Vec3& p = m.v[size_t(e.first - 1)];
    // Counts a rim edge by its first vertex: more than 100 in front of the middle and, with Y
    // pointing down the screen, less than 150 below it.
    if (p.Z < centre.z - 100 && p.Y < centre.y + 150) ++front;
  }
  EXPECT_GT(front, all / 3);
}

// --- TABLE.SIN ---

std::vector<int> SinTable() {
  std::vector<uint8_t> b = ReadData("TABLE.SIN");
  std::vector<int> s;
  // Joins two bytes, low byte first, into a signed 16-bit value. Words are needed because the peak
  // may be 256, which does not fit a byte.
  for (size_t i = 0; i + 1 < b.size(); i += 2) s.push_back(int16_t(b[i] | b[i + 1] << 8));
  return s;
}

// The light of one map cell from two table values. Two peaks of 256 give 65536 >> 8 = 256 and then
// 256 * 63 >> 8 = 63, the top of the range; two of 255 give 254 and then 62.
int LightValue(int a, int b) {
  int32_t p = int16_t((a * b) >> 8);
  return ((p * 63) >> 8) & 255;
}

TEST(TableSin, HoldsAHalfWaveIn0To256BrightestInTheMiddle) {
  std::vector<int> s = SinTable();
  ASSERT_EQ(s.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_GE(s[size_t(i)], 0);
    EXPECT_LE(s[size_t(i)], 256);
    // The mirror image of i is 255 - i, so entries 127 and 128 are equal. The rise therefore needs
    // checking in the first half only.
    EXPECT_EQ(s[size_t(i)], s[size_t(255 - i)]) << i;
    if (i > 0 && i < 128) {
      EXPECT_GE(s[size_t(i)], s[size_t(i - 1)]) << i;
    }
  }
  EXPECT_GE(s[128], 255);
  EXPECT_LE(s[0], 8);
}

TEST(TableSin, LightMapRunsFromDarkRimToBrightCentre) {
  std::vector<int> s = SinTable();
  ASSERT_EQ(s.size(), 256u);
  EXPECT_GE(LightValue(s[128], s[128]), 61);
  EXPECT_LE(LightValue(s[1], s[128]), 2);
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) EXPECT_LE(LightValue(s[size_t(i)], s[size_t(j)]), 63);
  }
}

// --- The check helpers on small fixtures ---

const std::vector<Vec3> kTetra = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
// Wound outwards: {1, 3, 2} lies in the plane Z = 0 and its normal points to -Z, away from vertex
// 4.
const std::vector<Face> kTetraFaces = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};

TEST(MeshCheck, ClosedOutwardTetrahedron) {
  assets::Topology t = assets::CheckTopology(4, kTetraFaces);
  EXPECT_TRUE(t.Closed());
  EXPECT_EQ(t.edges, 6);
  EXPECT_EQ(t.components, 1);
  // Six times the volume of a corner tetrahedron with three edges of 10 is 10 * 10 * 10.
  EXPECT_DOUBLE_EQ(assets::SignedVolume6(kTetra, kTetraFaces), 1000);
}

TEST(MeshCheck, FindsOpeningsFlipsAndBadFaces) {
  // Without {1, 4, 3} its three edges have one face each, and together they form a single loop.
  std::vector<Face> open(kTetraFaces.begin(), kTetraFaces.end() - 1);
  assets::Topology t = assets::CheckTopology(4, open);
  EXPECT_EQ(t.boundaryEdges, 3);
  EXPECT_EQ(assets::BoundaryLoops(open), 1);
  EXPECT_FALSE(t.Closed());

  std::vector<Face> flipped = kTetraFaces;
  // Reversing {1, 3, 2} makes it run along 1-2, 2-3 and 3-1 in the same direction as its three
  // neighbours, so each of these edges is bad.
  flipped[0] = {1, 2, 3};
  t = assets::CheckTopology(4, flipped);
  EXPECT_EQ(t.badEdges, 3);

  std::vector<Face> bad = kTetraFaces;
  // One face repeats a vertex and the other names vertex 9, which is out of range. With a count of
  // 5 below, vertex 5 is the one that no face uses.
  bad.push_back({1, 1, 2});
  bad.push_back({1, 2, 9});
  EXPECT_EQ(assets::CheckTopology(5, bad).badFaces, 2);
  EXPECT_EQ(assets::CheckTopology(5, bad).unusedVertices, 1);
}

TEST(MeshCheck, RingGridHelperMatchesTheRule) {
  std::vector<Face> g = assets::RingGridFaces(16, 10);
  ASSERT_EQ(g.size(), 320u);
  for (int i = 0; i < 320; ++i) EXPECT_TRUE(Same(g[size_t(i)], GridFace(16, 10, i))) << i + 1;
}

// --- Reproducible output ---

std::vector<uint8_t> ReadPath(const std::string& path) {
  // Reads the raw bytes; a file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(Generators, RunAgainGiveTheSameBytes) {
  const std::string bin = std::string(PRESENT_DATA_DIR) + "/../assets/";
  struct Case {
    const char* gen;
    const char* dataFile;
  } cases[] = {{"table_sin", "TABLE.SIN"},      {"thing_mesh", "THING.NOR"},
               {"envmap_mesh", "ENVIRMAP.NOR"}, {"storus_mesh", "storus2.nor"},
               {"phong_mesh", "PHONGB03.NOR"},  {"skull", "SKULL.NOR"}};
  // The generators write to a directory of their own, so the built files they are compared with
  // stay untouched.
  std::string dir = testing::TempDir() + "meshes_again";
  ASSERT_EQ(std::system(("mkdir -p " + dir).c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gen);
    // The directory is passed twice, so the data file and the generated source both land there and
    // are compared in turn.
    std::string cmd = bin + "assetgen_" + c.gen + " " + dir + " " + dir;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(ReadPath(dir + "/" + c.dataFile), ReadData(c.dataFile));
    std::string gen = std::string("/") + c.gen + "_data.cpp";
    EXPECT_EQ(ReadPath(dir + gen),
              ReadPath(std::string(PRESENT_DATA_DIR) + "/../assets/generated" + gen));
  }
}

}  // namespace
