// StorusMesh and storus2.nor: a closed tube of 16 rings of 10 vertices along a
// path with two lobes on opposite sides of the origin (their far ends at rings
// 5 and 13, the path passing the origin at rings 1 and 9), the rings widest at
// the far ends and narrowest near the origin. Twelve more vertices sit in four
// quads of the grid, three in each; each such quad (two grid triangles that
// share an edge between rings) becomes a fan of eight triangles: the two grid
// faces are rewritten and six faces are added at the end.
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"
#include "assets/lib/mesh_out.h"

namespace {

using assets::P3;

constexpr int kRings = 16, kSize = 10;
const P3 kFarPlus = {230, 160, 130}, kFarMinus = {-175, -115, -90};
constexpr double kLobeWidth = 147, kCrossing = 89;  // half width of a lobe; offset of the passes
// Ring radii near the origin and at the two far ends (before the fit to the
// box, which widens the object by about 18%). With only 16 rings the path
// turns by up to 40 degrees from ring to ring at the far ends, so wider rings
// there would fold the inner side of the bend through itself.
constexpr double kNarrow = 55, kWidePlus = 61, kWideMinus = 67;
constexpr double kTurn = 1.37;  // angle of the lobes' plane about the long axis
const assets::Box kBox = {{-297, -234, -207}, {350, 281, 251}};

// The long axis and two directions across it.
struct Axes {
  P3 a, b1, b2;
  double alpha, beta;  // along(s) = alpha sin s + beta sin^2 s
};

Axes MakeAxes() {
  Axes x;
  P3 d = kFarPlus - kFarMinus;
  x.a = assets::Unit(d);
  x.alpha = assets::Length(d) / 2;
  x.beta = assets::DotP((kFarPlus + kFarMinus) * 0.5, x.a);
  P3 u = assets::Unit(assets::Cross(x.a, P3{0, 0, 1}));
  P3 w = assets::Cross(x.a, u);
  x.b1 = u * std::cos(kTurn) + w * std::sin(kTurn);
  x.b2 = assets::Cross(x.a, x.b1);
  return x;
}

// The path at ring position `ring` (fractional rings allowed) and its tangent.
P3 PathAt(const Axes& x, double ring, P3* tangent) {
  double s = 2 * std::numbers::pi * (ring - 1) / kRings;
  double along = x.alpha * std::sin(s) + x.beta * std::sin(s) * std::sin(s);
  double dalong = x.alpha * std::cos(s) + 2 * x.beta * std::sin(s) * std::cos(s);
  *tangent = assets::Unit(x.a * dalong + x.b1 * (2 * kLobeWidth * std::cos(2 * s)) -
                          x.b2 * (kCrossing * std::sin(s)));
  return x.a * along + x.b1 * (kLobeWidth * std::sin(2 * s)) + x.b2 * (kCrossing * std::cos(s));
}

// A point of the tube surface at a fractional ring and ring position.
P3 TubePoint(const Axes& x, double ring, double pos) {
  P3 t;
  P3 c = PathAt(x, ring, &t);
  double s = 2 * std::numbers::pi * (ring - 1) / kRings;
  double wide = std::sin(s) > 0 ? kWidePlus : kWideMinus;
  double radius = kNarrow + (wide - kNarrow) * std::sin(s) * std::sin(s);
  P3 n1 = assets::Unit(x.b2 - t * assets::DotP(x.b2, t));
  P3 n2 = assets::Cross(t, n1);
  double th = 2 * std::numbers::pi * pos / kSize;
  // (t, n1, n2) is right-handed, so running from n2 towards n1 winds the ring
  // grid outwards.
  return c + (n1 * std::sin(th) + n2 * std::cos(th)) * radius;
}

// The four quads that get extra vertices: quad (r, p) is grid face
// 2(10r + p) + 1 together with grid face 2(10r + p) + 4, which share the edge
// v(r, p+1) - v(r+1, p+1).
const int kQuads[4][2] = {{1, 1}, {2, 0}, {2, 2}, {2, 7}};
// The extra vertices inside a quad, in its own coordinates (s, t): corner
// Q0 = v(r, p) at (0, 0), Q1 = v(r+1, p+1) at (1, 0), Q2 = v(r+1, p+2) at
// (1, 1), Q3 = v(r, p+1) at (0, 1), counter-clockwise seen from outside.
const double kInner[3][2] = {{0.35, 0.35}, {0.65, 0.4}, {0.5, 0.65}};
// The fan: corners 0..3 are Q0..Q3, 4..6 the inner points; all wound as the
// quad. The first two replace the quad's grid faces.
const int kFan[8][3] = {{0, 1, 5}, {1, 2, 5}, {0, 5, 4}, {2, 6, 5},
                        {2, 3, 6}, {3, 0, 4}, {3, 4, 6}, {4, 5, 6}};

void AddQuads(std::vector<P3>& pts, std::vector<Face>& faces) {
  std::vector<Face> added;
  for (int q = 0; q < 4; ++q) {
    int r = kQuads[q][0], p = kQuads[q][1];
    auto v = [](int rr, int pp) { return assets::RingVertex(kRings, kSize, rr, pp); };
    int corner[7] = {v(r, p), v(r + 1, p + 1), v(r + 1, p + 2), v(r, p + 1), 0, 0, 0};
    // The inner points lie on the quad itself (bilinear in its corners), so
    // that the fan keeps the quad's shape and faces.
    P3 quad[4];
    for (int k = 0; k < 4; ++k) quad[k] = pts[size_t(corner[k] - 1)];
    for (int i = 0; i < 3; ++i) {
      double s = kInner[i][0], t = kInner[i][1];
      pts.push_back(quad[0] * ((1 - s) * (1 - t)) + quad[1] * (s * (1 - t)) + quad[2] * (s * t) +
                    quad[3] * ((1 - s) * t));
      corner[4 + i] = int(pts.size());
    }
    auto fan = [&](int k) {
      return Face{corner[kFan[k][0]], corner[kFan[k][1]], corner[kFan[k][2]]};
    };
    int grid = 2 * (kSize * r + p);  // 0-based index of the quad's first grid face
    faces[size_t(grid)] = fan(0);
    faces[size_t(grid + 3)] = fan(1);
    for (int k = 2; k < 8; ++k) added.push_back(fan(k));
  }
  faces.insert(faces.end(), added.begin(), added.end());
}

// Whether every grid face looks away from the middle of its rings' centres
// (a fold of the tube turns some of them inwards).
bool NoFolds(const std::vector<Vec3>& v, const std::vector<Face>& faces) {
  for (int i = 0; i < 2 * kRings * kSize; ++i) {
    const Face& f = faces[size_t(i)];
    P3 centre{0, 0, 0}, mid{0, 0, 0};
    int n = 0;
    for (int k : {f.A, f.B, f.C}) {
      mid = mid + assets::ToP3(v[size_t(k - 1)]) * (1.0 / 3);
      if (k > kRings * kSize) continue;
      int ring = (k - 1) / kSize;
      for (int p = 0; p < kSize; ++p) centre = centre + assets::ToP3(v[size_t(ring * kSize + p)]);
      n += kSize;
    }
    if (n > 0 && assets::DotP(assets::FaceNormal(v, f), mid - centre * (1.0 / n)) <= 0)
      return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  Axes x = MakeAxes();
  std::vector<P3> pts;
  for (int r = 0; r < kRings; ++r) {
    for (int p = 0; p < kSize; ++p) pts.push_back(TubePoint(x, r, p));
  }
  std::vector<Face> faces = assets::RingGridFaces(kRings, kSize);
  AddQuads(pts, faces);
  double stretch = assets::FitToBox(pts, kBox);
  assets::Require(stretch < 1.2, "StorusMesh fits its box");
  std::vector<Vec3> v = assets::RoundPoints(pts);
  assets::Topology t = assets::CheckTopology(172, faces);
  assets::Require(v.size() == 172 && faces.size() == 344, "StorusMesh counts");
  assets::Require(t.Closed() && t.unusedVertices == 0, "StorusMesh is closed");
  assets::Require(assets::SignedVolume6(v, faces) > 0, "StorusMesh is wound outwards");
  assets::Require(NoFolds(v, faces), "StorusMesh faces all look away from their rings");
  assets::WriteMeshSource(dirs, "storus_mesh", "StorusMeshData", "StorusMesh", v, faces);
  assets::WriteNormalsFile(dirs, "storus2.nor",
                           assets::SmoothNormals(v, faces, 43, Vec3{0, 0, -43}));
  return 0;
}
