// ThingMesh and THING.NOR: a cube whose face centres and edge middles are
// pulled outwards. The 26 vertices are fixed (corners, face points, edge
// points, in that order); each of the 48 triangles joins an edge point, one
// corner at an end of that edge and the face point of one of the two cube
// faces that meet there, wound away from the cube's centre.
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/mesh.h"
#include "assets/lib/mesh_check.h"
#include "assets/lib/mesh_out.h"

namespace {

const std::vector<Vec3> kVertices = {
    {-4, 24, 101}, {63, 24, 101}, {63, 91, 101},  {-4, 91, 101},  {-4, 24, 33},  {63, 24, 33},
    {63, 91, 33},  {-4, 91, 33},  {29, 57, 134},  {29, -9, 67},   {96, 57, 67},  {29, 57, 0},
    {29, 125, 67}, {-37, 57, 67}, {-37, 57, 134}, {29, 125, 134}, {29, 125, 0},  {96, 57, 0},
    {29, -9, 0},   {-37, -9, 67}, {-37, 57, 0},   {96, -9, 67},   {96, 57, 134}, {29, -9, 134},
    {96, 125, 67}, {-37, 125, 67}};

const assets::P3 kCentre = {29.5, 57.5, 67};

// Which of the five values of an axis a coordinate is (0..4).
int Level(int axis, int32_t c) {
  static const int32_t kValues[3][5] = {
      {-37, -4, 29, 63, 96}, {-9, 24, 57, 91, 125}, {0, 33, 67, 101, 134}};
  for (int i = 0; i < 5; ++i) {
    if (kValues[axis][i] == c) return i;
  }
  return -1;
}

int LevelOf(const Vec3& v, int axis) {
  return Level(axis, axis == 0 ? v.X : axis == 1 ? v.Y : v.Z);
}

// The vertex with the given levels on the three axes (1-based), 0 if none.
int Find(int lx, int ly, int lz) {
  for (size_t i = 0; i < kVertices.size(); ++i) {
    const Vec3& v = kVertices[i];
    if (LevelOf(v, 0) == lx && LevelOf(v, 1) == ly && LevelOf(v, 2) == lz) return int(i) + 1;
  }
  return 0;
}

// The corner or face point of the cube for an edge point's outer level: an
// outer level 0 or 4 stands for the cube's side at 1 or 3.
int Inner(int level) {
  return level == 0 ? 1 : 3;
}

Face Outward(int a, int b, int c) {
  Face f{a, b, c};
  assets::P3 n = assets::FaceNormal(kVertices, f);
  assets::P3 mid =
      (assets::ToP3(kVertices[size_t(a - 1)]) + assets::ToP3(kVertices[size_t(b - 1)]) +
       assets::ToP3(kVertices[size_t(c - 1)])) *
      (1.0 / 3);
  if (assets::DotP(n, mid - kCentre) < 0) f = {a, c, b};
  return f;
}

std::vector<Face> Faces() {
  std::vector<Face> faces;
  for (size_t i = 14; i < 26; ++i) {  // the edge points
    const Vec3& e = kVertices[i];
    int lv[3] = {LevelOf(e, 0), LevelOf(e, 1), LevelOf(e, 2)};
    int along = lv[0] == 2 ? 0 : lv[1] == 2 ? 1 : 2;  // the edge's own axis
    for (int end : {1, 3}) {
      int c[3] = {Inner(lv[0]), Inner(lv[1]), Inner(lv[2])};
      c[along] = end;
      int corner = Find(c[0], c[1], c[2]);
      for (int side = 0; side < 3; ++side) {
        if (side == along) continue;
        int p[3] = {2, 2, 2};
        p[side] = lv[side];  // the face point pushed out on that side
        faces.push_back(Outward(int(i) + 1, corner, Find(p[0], p[1], p[2])));
      }
    }
  }
  return faces;
}

}  // namespace

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  std::vector<Face> faces = Faces();
  assets::Topology t = assets::CheckTopology(26, faces);
  assets::Require(faces.size() == 48 && t.Closed() && t.unusedVertices == 0, "ThingMesh is closed");
  assets::Require(assets::SignedVolume6(kVertices, faces) > 0, "ThingMesh is wound outwards");
  assets::WriteMeshSource(dirs, "thing_mesh", "ThingMeshData", "ThingMesh", kVertices, faces);
  assets::WriteNormalsFile(dirs, "THING.NOR",
                           assets::SmoothNormals(kVertices, faces, 43, Vec3{0, 0, -43}));
  return 0;
}
