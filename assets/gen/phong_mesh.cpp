// PhongMesh and PHONGB03.NOR: a knotted tube of 28 rings of 20 vertices. The
// centre line is a closed curve on a sphere that winds round it like the seam
// of a ball, reaching out on all three axes; the tube is thicker where the
// curve runs on one side of the sphere and the rings are spaced unevenly along
// it, so the object is neither a surface of revolution nor centred on the
// origin. The shape's numbers were chosen so that after the fit to the box the
// vertices average about (-15.9, 3.7, 18.9) and stay within 104.92 of the
// origin.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"
#include "assets/lib/mesh_out.h"

namespace {

using assets::P3;

constexpr int kRings = 28, kSize = 20;
const assets::Box kBox = {{-96, -86, -77}, {68, 74, 75}};
constexpr double kMaxRadius = 104.92;

struct Shape {
  double a, b, c;        // the seam curve: (a cos t + b cos 3t, a sin t - b sin 3t, c sin 2t)
  double sphere;         // radius of the sphere the centre line lies on
  double tube, tubeVar;  // tube radius: tube - tubeVar * (height of the curve on the sphere)
  double warp, warpPhase;
  double yaw, pitch, roll;  // turn of the whole object
};
// {a, b, c, sphere, tube, tubeVar, warp, warpPhase, yaw, pitch, roll}
const Shape kShape = {1.0, 0.603, 1.103, 58, 22.30, 9.53, 0.500, -0.920, 1.024, -0.676, 1.792};

P3 Turn(P3 p) {
  const Shape& s = kShape;
  P3 q = {p.x * std::cos(s.yaw) + p.z * std::sin(s.yaw), p.y,
          -p.x * std::sin(s.yaw) + p.z * std::cos(s.yaw)};
  q = {q.x, q.y * std::cos(s.pitch) - q.z * std::sin(s.pitch),
       q.y * std::sin(s.pitch) + q.z * std::cos(s.pitch)};
  return {q.x * std::cos(s.roll) - q.y * std::sin(s.roll),
          q.x * std::sin(s.roll) + q.y * std::cos(s.roll), q.z};
}

// The direction of the centre line from the sphere's centre at parameter t.
P3 Seam(double t) {
  const Shape& s = kShape;
  return assets::Unit({s.a * std::cos(t) + s.b * std::cos(3 * t),
                       s.a * std::sin(t) - s.b * std::sin(3 * t), s.c * std::sin(2 * t)});
}

std::vector<P3> Points() {
  const Shape& s = kShape;
  std::vector<P3> pts;
  for (int r = 0; r < kRings; ++r) {
    double u = 2 * std::numbers::pi * r / kRings;
    double t = u + s.warp * std::sin(u + s.warpPhase);
    P3 dir = Seam(t);
    P3 centre = dir * s.sphere;
    P3 tangent = assets::Unit(Seam(t + 1e-4) - Seam(t - 1e-4));
    P3 n1 = assets::Unit(dir - tangent * assets::DotP(dir, tangent));
    P3 n2 = assets::Cross(tangent, n1);
    double radius = s.tube - s.tubeVar * dir.z;
    for (int p = 0; p < kSize; ++p) {
      double th = 2 * std::numbers::pi * p / kSize;
      // (tangent, n1, n2) is right-handed: running from n2 towards n1 winds
      // the ring grid outwards.
      pts.push_back(Turn(centre + (n1 * std::sin(th) + n2 * std::cos(th)) * radius));
    }
  }
  return pts;
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  std::vector<P3> pts = Points();
  double stretch = assets::FitToBox(pts, kBox);
  assets::Require(stretch < 1.2, "PhongMesh fits its box");
  std::vector<Vec3> v = assets::RoundPoints(pts);
  double far = 0;
  for (const Vec3& p : v) {
    far = std::max(far, assets::Length(assets::ToP3(p)));
  }
  assets::Require(far <= kMaxRadius, "PhongMesh lies within its sphere");
  std::vector<Face> faces = assets::RingGridFaces(kRings, kSize);
  assets::Topology t = assets::CheckTopology(kRings * kSize, faces);
  assets::Require(t.Closed() && t.unusedVertices == 0, "PhongMesh is closed");
  assets::Require(assets::SignedVolume6(v, faces) > 0, "PhongMesh is wound outwards");
  assets::WriteMeshSource(dirs, "phong_mesh", "PhongMeshData", "PhongMesh", v, faces);
  assets::WriteNormalsFile(dirs, "PHONGB03.NOR",
                           assets::SmoothNormals(v, faces, 43, Vec3{0, 0, -43}));
  return 0;
}
