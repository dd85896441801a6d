// OPENING's shaded meshes and their data files.
//
// TorusMesh: 16 rings of 16 vertices on a torus of radius 70 and tube radius
// 45.6, its axis tilted and its centre a few units off the origin, so that it
// sways a little as it turns. DotShadeMesh: 16 rings of 8 vertices on a wide
// ring of slightly flattened tube, turned about the vertical so that no ring
// lies on an axis. Both use the ring-grid faces, wound outwards.
//
// The normals files hold the exact outward surface normals, of length 256.
// The shade tables map the cosine at entry k, (k - 1000) / 1000, to a colour
// of each part's palette: the torus's runs from flat dark red (turned away)
// up the red ramp to white at 237; the dot ring's runs from a dim blue (turned
// away) up its ramp to white at 255.
#include "assets/opening_meshes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "assets/lib/emit.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"

namespace {

using assets::P3;

double Rad(double degrees) {
  return degrees * std::numbers::pi / 180.0;
}

long Round(double x) {
  return std::lround(x);
}

// Stored integers: each coordinate rounded; where an axis's extreme falls
// short of the stated range by less than `tolerance`, that vertex is moved
// onto the range's end, so the stored mesh spans exactly the range.
std::vector<Vec3> Store(const std::vector<P3>& pts, const assets::Box& box, double tolerance,
                        const char* what) {
  std::vector<Vec3> v = assets::RoundPoints(pts);
  for (int a = 0; a < 3; ++a) {
    auto get = [a](const P3& p) { return a == 0 ? p.x : a == 1 ? p.y : p.z; };
    auto set = [a](Vec3& p, double x) { (a == 0 ? p.X : a == 1 ? p.Y : p.Z) = int32_t(x); };
    size_t lo = 0, hi = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
      if (get(pts[i]) < get(pts[lo])) lo = i;
      if (get(pts[i]) > get(pts[hi])) hi = i;
    }
    assets::Require(std::abs(get(pts[lo]) - box.lo[a]) < tolerance, std::string(what) + " low end");
    assets::Require(std::abs(get(pts[hi]) - box.hi[a]) < tolerance,
                    std::string(what) + " high end");
    set(v[lo], box.lo[a]);
    set(v[hi], box.hi[a]);
  }
  return v;
}

Vec3 ScaledNormal(P3 n) {
  P3 u = assets::Unit(n) * double(kOpeningNormalLength);
  return Vec3{int32_t(Round(u.x)), int32_t(Round(u.y)), int32_t(Round(u.z))};
}

// --- The torus ---

struct TorusFrame {
  P3 centre, axis, e1, e2;
};

TorusFrame MakeTorusFrame() {
  P3 n = assets::Unit({0.296, -0.814, 0.500});
  P3 e1 = {0.630, -0.227, -0.743};
  e1 = assets::Unit(e1 - n * assets::DotP(e1, n));
  return {{5.68, 0.17, -3.12}, n, e1, assets::Cross(n, e1)};
}

constexpr double kTorusR = 70.0, kTorusP = 45.6;

// Ring r, step j: the point, and the outward normal as `normal`.
P3 TorusPoint(const TorusFrame& t, int r, int j, P3& normal) {
  P3 u = t.e1 * std::cos(Rad(22.5 * r)) + t.e2 * std::sin(Rad(22.5 * r));
  double cj = std::cos(Rad(22.5 * j)), sj = std::sin(Rad(22.5 * j));
  normal = u * cj + t.axis * sj;
  return t.centre + u * (kTorusR + kTorusP * cj) + t.axis * (kTorusP * sj);
}

// --- The dot ring ---

constexpr double kRingR = 186.74, kRingr = 48.51, kRingrY = 48.04;
constexpr double kRingCx = -9.08, kRingCz = -5.46, kRingPhi0 = -40.33;

P3 RingPoint(int j, int k, P3& normal) {
  double ph = Rad(kRingPhi0 + 22.5 * j), ck = std::cos(Rad(45.0 * k)), sk = std::sin(Rad(45.0 * k));
  // The tube's section is an ellipse (r across, r' up): its outward normal
  // is (r' cos, -r sin) in the section's plane.
  normal = {kRingrY * ck * std::cos(ph), -kRingr * sk, kRingrY * ck * std::sin(ph)};
  double rho = kRingR + kRingr * ck;
  return {kRingCx + rho * std::cos(ph), -kRingrY * sk, kRingCz + rho * std::sin(ph)};
}

// --- Palette and shade tables ---

void Put(std::vector<uint8_t>& pal, int i, int r, int g, int b) {
  pal[size_t(3 * i)] = uint8_t(r);
  pal[size_t(3 * i + 1)] = uint8_t(g);
  pal[size_t(3 * i + 2)] = uint8_t(b);
}

int BlueGrey(int i) {
  return i <= 119 ? 0 : i <= 127 ? 1 : i <= 131 ? 2 : i <= 134 ? 3 : 4;
}

std::vector<uint8_t> MakeTorusPalette() {
  static const int kGreys[17] = {0, 3, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0, 0, 0};
  std::vector<uint8_t> pal(768, 0);
  for (int i = 4; i <= 63; ++i) Put(pal, i, 0, 0, 1 + (i - 4) * 21 / 60);
  for (int i = 64; i <= 108; ++i) Put(pal, i, 0, 0, 22);
  for (int i = 109; i <= 137; ++i) Put(pal, i, BlueGrey(i), BlueGrey(i), 18 + 41 * (i - 105) / 30);
  for (int i = 138; i <= 156; ++i) Put(pal, i, 5 + 3 * (i - 138), 5 + 3 * (i - 138), 63);
  Put(pal, 157, 63, 63, 63);
  for (int i = 158; i <= 190; ++i) Put(pal, i, 19, 0, 0);
  for (int i = 191; i <= 218; ++i) Put(pal, i, 19 + 44 * (i - 190) / 28, 0, 0);
  for (int i = 219; i <= 237; ++i)
    Put(pal, i, 63, 64 * (i - 218) / 19 - 1, 64 * (i - 218) / 19 - 1);
  for (int i = 238; i <= 254; ++i) Put(pal, i, kGreys[i - 238], kGreys[i - 238], kGreys[i - 238]);
  Put(pal, 255, 63, 63, 63);
  return pal;
}

// The torus reads cosines of at most 4/4.25: that range is stretched over the
// whole ramp. Turned away: the flat dark red 170..190; towards the light:
// 190 up to white at 237, a little steeper near the top for a highlight.
uint8_t TorusShadeEntry(int k) {
  double c = std::clamp((k - 1000) / 1000.0 * 4.25 / 4.0, -1.0, 1.0);
  if (c <= 0) return uint8_t(170 + Round(20 * (1 + c)));
  return uint8_t(190 + Round(47 * std::pow(c, 1.2)));
}

// The dot ring: a dim blue (12 at -1, 34 at 0) for dots turned away, then
// the ramp up to white at 255.
uint8_t DotShadeEntry(int k) {
  double c = (k - 1000) / 1000.0;
  double v = c >= 0 ? 0.12 + 0.88 * c : 0.12 + 0.09 * c;
  return uint8_t(4 + Round(251 * v));
}

std::vector<uint8_t> ShadeTable(uint8_t (*entry)(int)) {
  std::vector<uint8_t> t(2001);
  for (int k = 0; k <= 2000; ++k) t[size_t(k)] = entry(k);
  return t;
}

void WriteMesh(assets::SourceWriter& src, const std::string& type, const std::string& name,
               const std::vector<Vec3>& v, const std::vector<Face>& f) {
  src.Raw("const " + type + " " + name + " = {");
  src.Vectors(v);
  src.Raw(",\n");
  src.Faces(f);
  src.Raw("};\n");
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);

  TorusFrame tf = MakeTorusFrame();
  std::vector<P3> tp;
  std::vector<Vec3> tn;
  for (int r = 0; r < 16; ++r) {
    for (int j = 0; j < 16; ++j) {
      P3 n;
      tp.push_back(TorusPoint(tf, r, j, n));
      tn.push_back(ScaledNormal(n));
    }
  }
  std::vector<Vec3> tv = Store(tp, {{-107, -86, -108}, {118, 86, 102}}, 1.25, "TorusMesh");
  std::vector<Face> tfaces = assets::RingGridFaces(16, 16);
  assets::Require(assets::SignedVolume6(tv, tfaces) > 0, "TorusMesh is wound outwards");

  std::vector<P3> rp;
  std::vector<Vec3> rn;
  for (int j = 0; j < 16; ++j) {
    for (int k = 0; k < 8; ++k) {
      P3 n;
      rp.push_back(RingPoint(j, k, n));
      rn.push_back(ScaledNormal(n));
    }
  }
  std::vector<Vec3> rv = Store(rp, {{-244, -48, -240}, {226, 48, 229}}, 1.0, "DotShadeMesh");
  std::vector<Face> rfaces = assets::RingGridFaces(16, 8);
  assets::Require(assets::SignedVolume6(rv, rfaces) > 0, "DotShadeMesh is wound outwards");

  assets::SourceWriter src(dirs.generated + "/opening_meshes_data.cpp");
  src.Line("#include \"assets/opening_meshes.h\"");
  src.Line("");
  WriteMesh(src, "TorusMeshData", "TorusMesh", tv, tfaces);
  WriteMesh(src, "DotShadeMeshData", "DotShadeMesh", rv, rfaces);
  src.Bytes("const uint8_t TorusPalette[768]", MakeTorusPalette());
  src.Finish();

  assets::WriteFile(dirs.data + "/TORUS5X.NOR", assets::EncodeVectors(tn));
  assets::WriteFile(dirs.data + "/DOTSHADE.NOR", assets::EncodeVectors(rn));
  assets::WriteFile(dirs.data + "/TORUS5X.ANG", ShadeTable(TorusShadeEntry));
  assets::WriteFile(dirs.data + "/DOTSHADE.ANG", ShadeTable(DotShadeEntry));
  return 0;
}
