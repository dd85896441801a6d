// SkullMesh and SKULL.NOR: a skull without its lower jaw, modelled as an
// implicit surface (an ellipsoid cranium with brow, cheekbones, arches, upper
// jaw and a row of teeth smoothly joined to it, the eye sockets and the nasal
// cavity hollowed out), polygonised on a coarse grid and simplified by edge
// collapses to exactly 702 vertices and 1243 faces. The eye sockets, the nasal
// opening and the base of the skull are open, so that the parts see black
// through them; those rims carry the boundary edges the face count asks for
// (F = 2V - 4 + 4g + 2h - B for V vertices, genus g, h rims of B edges).
//
// The model is built looking along -z at its face, y up; the stored
// coordinates turn it half a turn about x (Y grows downwards on the screen,
// the viewer looks along +Z), so the face looks at the viewer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/emit.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"
#include "assets/lib/mesh_out.h"
#include "assets/lib/mesh_simplify.h"
#include "assets/lib/mesh_trimesh.h"

namespace {

using assets::P3;

constexpr int kVertices = 702, kFaces = 1243;
const assets::Box kBox = {{-278, -290, -249}, {243, 211, 244}};

// --- Implicit primitives: negative inside, about the distance outside. ---

double Ellipsoid(P3 p, P3 c, P3 r) {
  P3 d = p - c;
  P3 q = {d.x / r.x, d.y / r.y, d.z / r.z};
  P3 q2 = {q.x / r.x, q.y / r.y, q.z / r.z};
  double k0 = assets::Length(q), k1 = assets::Length(q2);
  return k1 > 0 ? k0 * (k0 - 1) / k1 : -std::min({r.x, r.y, r.z});
}

double Capsule(P3 p, P3 a, P3 b, double r) {
  P3 ab = b - a;
  double t = std::clamp(assets::DotP(p - a, ab) / assets::DotP(ab, ab), 0.0, 1.0);
  return assets::Length(p - (a + ab * t)) - r;
}

double SmoothUnion(double a, double b, double k) {
  double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
  return b + (a - b) * h - k * h * (1 - h);
}

double SmoothCut(double a, double b, double k) {
  return -SmoothUnion(-a, b, k);
}

P3 Mirror(P3 p) {
  return {std::abs(p.x), p.y, p.z};
}

// --- The skull, in model coordinates (x right, y up, z towards the face). ---

constexpr double kTeethY = -222;  // centre height of the teeth
constexpr int kTeeth = 8;

// Where tooth i (0 at the right back, kTeeth-1 at the left back) stands on the
// dental arch, and the direction along the arch there.
P3 ToothAt(int i, P3* along) {
  double u = -1 + 2 * (i + 0.5) / kTeeth;  // -1..1 over the arch
  double ang = u * 1.25;
  *along = assets::Unit({std::cos(ang) * 98, 0, -std::sin(ang) * 92});
  return {98 * std::sin(ang), kTeethY, 138 + 92 * std::cos(ang)};
}

// Neighbouring teeth overlap a little, so the row is one band with a notch
// between each two teeth and a scalloped lower edge (no tunnels between them).
double Teeth(P3 p) {
  double d = 1e9;
  for (int i = 0; i < kTeeth; ++i) {
    P3 along;
    P3 c = ToothAt(i, &along);
    // Tooth coordinates: along the arch, up, out of the arch.
    P3 out = assets::Cross(along, P3{0, 1, 0});
    P3 q = p - c;
    P3 local = {assets::DotP(q, along), q.y, assets::DotP(q, out)};
    bool front = i >= 2 && i < kTeeth - 2;
    P3 r = front ? P3{17, 34, 15} : P3{19, 30, 18};
    d = std::min(d, Ellipsoid(local, {0, 0, 0}, r));
  }
  return d;
}

// The bone the teeth sit in: a rounded ridge along the arch above them.
double Ridge(P3 p) {
  double d = 1e9;
  for (int i = 0; i + 1 < kTeeth; ++i) {
    P3 along;
    P3 a = ToothAt(i, &along), b = ToothAt(i + 1, &along);
    a.y = b.y = kTeethY + 26;
    d = std::min(d, Capsule(p, a, b, 17));
  }
  return d;
}

double Skull(P3 p) {
  P3 m = Mirror(p);
  double d = Ellipsoid(p, {0, 58, -25}, {248, 192, 225});                     // cranium
  d = SmoothUnion(d, Ellipsoid(p, {0, -105, 90}, {172, 112, 140}), 45);       // face
  d = SmoothUnion(d, Capsule(m, {55, -18, 172}, {150, -8, 150}, 27), 25);     // brow
  d = SmoothUnion(d, Ellipsoid(m, {148, -118, 128}, {54, 42, 56}), 28);       // cheekbone
  d = SmoothUnion(d, Capsule(m, {175, -112, 110}, {150, -98, -20}, 24), 22);  // arch
  d = SmoothUnion(d, Ellipsoid(p, {0, -182, 138}, {112, 44, 100}), 30);       // upper jaw
  d = SmoothUnion(d, Capsule(p, {0, -40, 212}, {0, -98, 236}, 20), 22);       // nasal bones
  d = SmoothCut(d, Ellipsoid(m, {262, -5, 35}, {62, 95, 105}), 30);           // temple
  d = SmoothCut(d, Ellipsoid(m, {88, -82, 222}, {64, 56, 92}), 14);           // eye socket
  d = SmoothCut(d, Ellipsoid(p, {0, -148, 238}, {40, 50, 62}), 12);           // nasal cavity
  d = SmoothCut(d, Ellipsoid(p, {0, -108, 232}, {20, 30, 52}), 10);
  d = SmoothUnion(d, Ridge(p), 14);
  d = SmoothUnion(d, Teeth(p), 6);
  return d;
}

// The openings: faces whose centre lies in one are removed.
bool InEyeHole(P3 c) {
  P3 m = Mirror(c);
  double ex = (m.x - 88) / 48, ey = (c.y + 82) / 40;
  return c.z > 90 && ex * ex + ey * ey < 1;
}
bool InNoseHole(P3 c) {
  double lx = c.x / 34, ly = (c.y + 150) / 40, ux = c.x / 17, uy = (c.y + 112) / 26;
  return c.z > 120 && (lx * lx + ly * ly < 1 || ux * ux + uy * uy < 1);
}
bool InBaseHole(P3 c) {
  return c.y < -118 && c.z < 20;
}

// How much the simplification holds on to the shape in each region: most at
// the teeth, then the face, least on the smooth cranium.
double Importance(const P3& p) {
  if (p.y < kTeethY + 40 && p.z > 60) return 30;
  if (p.y < 20 && p.z > 80) return 5;
  return 1;
}

assets::TriMesh BuildSurface() {
  assets::TriMesh m = assets::Polygonise(Skull, {-280, -280, -270}, {280, 270, 270}, 6);
  assets::DropFaces(m, [&](const std::array<int, 3>& t) {
    P3 c = (m.v[size_t(t[0])] + m.v[size_t(t[1])] + m.v[size_t(t[2])]) * (1.0 / 3);
    return InEyeHole(c) || InNoseHole(c) || InBaseHole(c);
  });
  assets::MakeManifold(m);
  assets::SmoothRims(m, 8);
  return m;
}

// The stored mesh: turned to face the viewer, fitted to the box, numbered so
// that face 1 is (3, 2, 1) (the stored record 703 is read as both vertex 703
// and face 1).
struct Stored {
  std::vector<Vec3> v;
  std::vector<Face> f;
};

Stored Store(const assets::TriMesh& m) {
  std::vector<P3> pts;
  for (const P3& p : m.v) pts.push_back({p.x, -p.y, -p.z});
  double stretch = assets::FitToBox(pts, kBox);
  assets::Require(stretch < 1.15, "SkullMesh fits its box");
  // Face 1: the face at the crown of the head, whose corners become 3, 2, 1.
  size_t first = 0;
  auto crown = [&](size_t i) {
    const auto& t = m.f[i];
    return pts[size_t(t[0])].y + pts[size_t(t[1])].y + pts[size_t(t[2])].y;
  };
  for (size_t i = 1; i < m.f.size(); ++i) {
    if (crown(i) < crown(first)) first = i;
  }
  std::vector<int> number(pts.size(), 0);
  for (int k = 0; k < 3; ++k) number[size_t(m.f[first][size_t(k)])] = 3 - k;
  int next = 4;
  for (int& n : number) {
    if (n == 0) n = next++;
  }
  Stored s;
  std::vector<P3> ordered(pts.size());
  for (size_t i = 0; i < pts.size(); ++i) ordered[size_t(number[i] - 1)] = pts[i];
  s.v = assets::RoundPoints(ordered);
  auto face = [&](size_t i) {
    const auto& t = m.f[i];
    return Face{number[size_t(t[0])], number[size_t(t[1])], number[size_t(t[2])]};
  };
  s.f.push_back(face(first));
  for (size_t i = 0; i < m.f.size(); ++i) {
    if (i != first) s.f.push_back(face(i));
  }
  return s;
}

// The built-in records: vertex 1..702, then face 1..1243, each word + 1000.
std::vector<uint16_t> Records(const Stored& s) {
  std::vector<uint16_t> words;
  for (const Vec3& p : s.v) {
    for (int32_t c : {p.X, p.Y, p.Z}) words.push_back(uint16_t(c + 1000));
  }
  for (const Face& f : s.f) {
    for (int32_t c : {f.A, f.B, f.C}) words.push_back(uint16_t(c + 1000));
  }
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  assets::TriMesh m = BuildSurface();
  assets::MeshCounts c = assets::Count(m);
  int boundary = 2 * kVertices - 4 + 4 * c.Genus() + 2 * c.boundaryLoops - kFaces;
  assets::Require(assets::Simplify(m, kVertices, boundary, Importance), "SkullMesh simplifies");
  Stored s = Store(m);
  assets::Topology t = assets::CheckTopology(kVertices, s.f);
  assets::Require(int(s.f.size()) == kFaces && t.badFaces == 0 && t.unusedVertices == 0 &&
                      t.badEdges == 0 && t.components == 1,
                  "SkullMesh is one manifold piece of 1243 faces");
  assets::Require(s.f[0].A == 3 && s.f[0].B == 2 && s.f[0].C == 1, "SkullMesh face 1 is (3, 2, 1)");
  assets::SourceWriter src(dirs.generated + "/skull_data.cpp");
  src.Words("const uint16_t SkullMesh[1945 * 3]", Records(s));
  src.Finish();
  std::vector<Vec3> normals = assets::SmoothNormals(s.v, s.f, 43, Vec3{0, 0, -43});
  normals.push_back(Vec3{0, 0, -43});  // vertex 703, which no face uses
  assets::WriteNormalsFile(dirs, "SKULL.NOR", normals);
  return 0;
}
