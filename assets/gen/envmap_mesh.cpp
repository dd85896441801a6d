// EnvMapMesh and ENVIRMAP.NOR: a torus of 16 rings of 12 vertices whose ring
// centres lie on a circle of radius 84 around (6, -1, -5.5), in a plane tilted
// against all three axes, with a tube radius of 39. The faces are the plain
// ring grid, wound outwards.
#include <cmath>
#include <numbers>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"
#include "assets/lib/mesh_out.h"

namespace {

using assets::P3;

constexpr int kRings = 16, kSize = 12;
constexpr double kPathRadius = 84, kTubeRadius = 39;
const P3 kCentre = {6, -1, -5.5};
const P3 kPlaneNormal = {0.30, -0.81, 0.50};
// The stored coordinates span exactly this box.
const assets::Box kBox = {{-111, -88, -118}, {123, 86, 107}};

std::vector<P3> Points() {
  P3 n = assets::Unit(kPlaneNormal);
  P3 e1 = assets::Unit(assets::Cross(n, P3{0, 0, 1}));
  P3 e2 = assets::Cross(n, e1);  // e1 x e2 = n
  std::vector<P3> pts;
  for (int r = 0; r < kRings; ++r) {
    double t = 2 * std::numbers::pi * r / kRings;
    P3 radial = e1 * std::cos(t) + e2 * std::sin(t);
    P3 centre = kCentre + radial * kPathRadius;
    for (int p = 0; p < kSize; ++p) {
      double a = 2 * std::numbers::pi * p / kSize;
      // Position p runs from the outer equator over the side facing +n, so
      // that (ring direction) x (position direction) points outwards.
      pts.push_back(centre + (radial * std::cos(a) + n * std::sin(a)) * kTubeRadius);
    }
  }
  return pts;
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  std::vector<P3> pts = Points();
  double stretch = assets::FitToBox(pts, kBox);
  assets::Require(stretch < 1.1, "EnvMapMesh fits its box");
  std::vector<Vec3> v = assets::RoundPoints(pts);
  std::vector<Face> faces = assets::RingGridFaces(kRings, kSize);
  assets::Topology t = assets::CheckTopology(kRings * kSize, faces);
  assets::Require(t.Closed() && t.unusedVertices == 0, "EnvMapMesh is closed");
  assets::Require(assets::SignedVolume6(v, faces) > 0, "EnvMapMesh is wound outwards");
  assets::WriteMeshSource(dirs, "envmap_mesh", "EnvMapMeshData", "EnvMapMesh", v, faces);
  assets::WriteNormalsFile(dirs, "ENVIRMAP.NOR",
                           assets::SmoothNormals(v, faces, 43, Vec3{0, 0, -43}));
  return 0;
}
