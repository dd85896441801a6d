// Draws every built-in mesh as the parts draw the skull: rotated, projected,
// depth-sorted, culled by winding and filled from the light map that
// TABLE.SIN gives, each corner's map coordinates taken from its rotated
// normal; shown with the skull's blue palette from six angles a picture.
// Usage: preview_meshes [OUT_DIR]  (writes skull.png, storus.png, thing.png,
// envmap.png, phong.png and skull_closeup.png; reads the normals files from the data directory).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "assets/builtin.h"
#include "machine/config.h"
#include "machine/memory.h"
#include "machine/png.h"
#include "machine/state.h"
#include "render3d/render3d.h"

namespace {

constexpr uint16_t kFrameSeg = 0x2000;
// Six views in three columns and two rows, each doubled in size, make a picture of 1920x800.
constexpr int kCols = 3, kRows = 2, kScale = 2;

// The corners in f are vertex numbers from 1. The same number picks the normal, so n needs an
// entry for each vertex that a face uses.
struct Model {
  std::string name;
  std::vector<Vec3> v;
  std::vector<Face> f;
  std::vector<Vec3> n;
  int32_t zadd;  // 0: no projection (PHONG's view)
  // The screen column on which the model's origin lands; the row is 100 for all models.
  int32_t cx;
};

// A file that cannot be opened gives an empty vector without a message. The character is kept as
// an int so that a byte FFh is not mistaken for EOF.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::vector<uint8_t> data;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) data.push_back(uint8_t(c));
    std::fclose(f);
  }
  return data;
}

std::vector<Vec3> ReadNormals(const std::string& file) {
  std::vector<uint8_t> b = ReadFile(std::string(PRESENT_DATA_DIR) + "/" + file);
  // A normal takes 12 bytes and is copied as it lies in the file; an incomplete one at the end is
  // dropped.
  std::vector<Vec3> n(b.size() / 12);
  std::memcpy(n.data(), b.data(), n.size() * 12);
  return n;
}

// The light map of the parts: entry (row i, column j) is
// ((S[i] * S[j]) sar 8, kept to 16 bits) * 63, bits 8..15.
std::vector<uint8_t> LightMap() {
  std::vector<uint8_t> b = ReadFile(std::string(PRESENT_DATA_DIR) + "/TABLE.SIN");
  // Fills up to 256 two-byte entries, so a short table reads as zeros, which give light 0, instead
  // of being read past its end.
  b.resize(512, 0);
  std::vector<uint8_t> map(65536);
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) {
      // The bytes are joined low byte first, and the cast to 16 bits restores the sign.
      int32_t a = int16_t(b[size_t(2 * i)] | b[size_t(2 * i + 1)] << 8);
      int32_t c = int16_t(b[size_t(2 * j)] | b[size_t(2 * j + 1)] << 8);
      // Two entries of 256 give 65536 >> 8 = 256, and then 256 * 63 >> 8 = 63, the full light.
      int32_t p = int16_t((a * c) >> 8);
      map[size_t(i * 256 + j)] = uint8_t(((p * 63) >> 8) & 255);
    }
  }
  return map;
}

// The skull's colours for light values 0..63: black, a blue ramp to
// (0, 0, 32), then rising to (30, 30, 47).
void Ramp(uint8_t pal[][3], const int c1[3], const int c2[3], int first, int last) {
  int n = last - first + 1;
  int32_t acc[3], step[3];
  for (int k = 0; k < 3; ++k) {
    // Colours are kept in 1/256 steps so that small increments add up between entries.
    acc[k] = c1[k] * 256;
    // The added 1 makes up for the division by n although only n - 1 steps are taken. Blue from 12
    // to 32 over 49 entries has step 109 and ends at 8304 / 256 = 32; without it the step would be
    // 104 and the end 31.
    step[k] = ((c2[k] - c1[k] + 1) * 256) / n;
  }
  for (int i = first; i <= last; ++i) {
    for (int k = 0; k < 3; ++k) {
      pal[i][k] = uint8_t(acc[k] / 256);
      acc[k] += step[k];
    }
  }
}

// Leaves the picture as light values at kFrameSeg, where the next call clears it, so a caller must
// copy it out first. The sine tables and AngleMask have to be set before.
void DrawView(const Model& m, const std::vector<uint8_t>& light, uint16_t ax, uint16_t ay,
              uint16_t az) {
  uint16_t count = uint16_t(m.v.size());
  // Rotation writes into copies, so the model stays as loaded and each view starts from it afresh.
  std::vector<Vec3> work(m.v.size()), rn(m.n.size());
  RotateVectors(m.v.data(), work.data(), count, ax, ay, az);
  RotateVectors(m.n.data(), rn.data(), uint16_t(m.n.size()), ax, ay, az);
  if (m.zadd != 0) ProjectVectors(work.data(), count, 8, m.zadd);
  TranslateVectors(work.data(), count, m.cx, 100, 0);
  std::vector<DepthEntry> depth(m.f.size());
  for (size_t i = 0; i < m.f.size(); ++i) {
    const Face& f = m.f[i];
    // The number is stored from 1, as the loop below expects. The sum of the three depths orders
    // faces just as their mean would, without a division.
    depth[i] = {uint16_t(i + 1),
                work[size_t(f.A - 1)].Z + work[size_t(f.B - 1)].Z + work[size_t(f.C - 1)].Z};
  }
  SortByDepth(depth.data(), uint16_t(depth.size()));
  std::memset(machine::SegBase(kFrameSeg), 0, 64000);
  // Faces are drawn in sorted order, and later ones cover earlier ones where they overlap.
  for (const DepthEntry& d : depth) {
    const Face& f = m.f[size_t(d.Face - 1)];
    int16_t x[3], y[3], u[3], v[3];
    int k = 0;
    for (int c : {f.A, f.B, f.C}) {
      x[k] = int16_t(work[size_t(c - 1)].X);
      y[k] = int16_t(work[size_t(c - 1)].Y);
      const Vec3& n = rn[size_t(c - 1)];
      // A normal pointing straight at the viewer has X 0 and reads the middle, 128. X = -40 gives
      // 60480 >> 9 = 118 and so 246; the mask keeps larger results within the map by wrapping.
      u[k] = int16_t((128 + ((-1512 * n.X) >> 9)) & 255);
      v[k] = int16_t((128 + ((-1512 * n.Y) >> 9)) & 255);
      ++k;
    }
    // A positive winding marks a face turned away, which is skipped.
    if (TriangleWinding(x[0], y[0], x[1], y[1], x[2], y[2]) > 0) continue;
    DrawTexturedTriangle(x[0], y[0], x[1], y[1], x[2], y[2], u[0], v[0], u[1], v[1], u[2], v[2],
                         kFrameSeg, light.data());
  }
}

void Preview(const Model& m, const std::vector<uint8_t>& light, const uint8_t pal[][3],
             const std::string& dir) {
  // Front, three-quarter, side, back, from above, from below.
  const uint16_t views[kCols * kRows][3] = {{0, 0, 0},   {0, 128, 0}, {0, 256, 0},
                                            {0, 512, 0}, {200, 0, 0}, {824, 60, 0}};
  int w = 320 * kCols * kScale, h = 200 * kRows * kScale;
  std::vector<uint8_t> rgb(size_t(w * h * 3));
  for (int i = 0; i < kCols * kRows; ++i) {
    DrawView(m, light, views[i][0], views[i][1], views[i][2]);
    const uint8_t* px = machine::SegBase(kFrameSeg);
    for (int y = 0; y < 200 * kScale; ++y) {
      for (int x = 0; x < 320 * kScale; ++x) {
        // Dividing by the scale repeats each pixel as a 2x2 block.
        uint8_t c = px[(y / kScale) * 320 + x / kScale];
        // View 4 goes to column 1 of row 1, so its corner is at (640, 400).
        int ox = (i % kCols) * 320 * kScale + x, oy = (i / kCols) * 200 * kScale + y;
        for (int k = 0; k < 3; ++k)
          rgb[size_t((oy * w + ox) * 3 + k)] = uint8_t(pal[c][k] * 255 / 63);
      }
    }
  }
  std::string path = dir + "/" + m.name + ".png";
  // A failed write is only reported, and the remaining pictures are still made.
  if (!machine::WritePng(path, rgb.data(), w, h))
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// A close-up of the middle of the frame (200x140 pixels around the centre,
// three times enlarged) from a few angles side by side.
void CloseUp(const Model& m, const std::vector<uint8_t>& light, const uint8_t pal[][3],
             const std::string& dir) {
  // A full turn is 1024 units: 100 is about 35 degrees, and 924 is the same turn the other way.
  const uint16_t views[3][3] = {{0, 0, 0}, {0, 100, 0}, {40, 924, 0}};
  constexpr int kZoom = 3, kW = 200, kH = 140;
  int w = kW * kZoom * 3, h = kH * kZoom;
  std::vector<uint8_t> rgb(size_t(w * h * 3));
  for (int i = 0; i < 3; ++i) {
    DrawView(m, light, views[i][0], views[i][1], views[i][2]);
    const uint8_t* px = machine::SegBase(kFrameSeg);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < kW * kZoom; ++x) {
        // Reads columns 60..259 and rows 30..169, which lie evenly around (160, 100).
        uint8_t c = px[(30 + y / kZoom) * 320 + 60 + x / kZoom];
        int ox = i * kW * kZoom + x;
        for (int k = 0; k < 3; ++k)
          rgb[size_t((y * w + ox) * 3 + k)] = uint8_t(pal[c][k] * 255 / 63);
      }
    }
  }
  std::string path = dir + "/" + m.name + "_closeup.png";
  if (!machine::WritePng(path, rgb.data(), w, h))
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// Takes any mesh type whose vertices and faces are arrays of elements that Vec3 and Face can be
// assigned from.
template <typename Mesh>
Model FromMesh(const std::string& name, const Mesh& mesh, const std::string& nor, int32_t zadd,
               int32_t cx) {
  Model m{name, {}, {}, ReadNormals(nor), zadd, cx};
  m.v.assign(std::begin(mesh.vertices), std::end(mesh.vertices));
  m.f.assign(std::begin(mesh.faces), std::end(mesh.faces));
  return m;
}

Model Skull() {
  Model m{"skull", {}, {}, ReadNormals("SKULL.NOR"), 1000, 160};
  // Values are stored with 1000 added: 990 gives -10. The cast through 16 bits brings back the
  // sign after the subtraction.
  auto word = [](int i) { return int32_t(int16_t(uint16_t(SkullMesh[i] - 1000))); };
  for (int r = 0; r < 703; ++r) m.v.push_back({word(3 * r), word(3 * r + 1), word(3 * r + 2)});
  for (int r = 702; r < 1945; ++r) m.f.push_back({word(3 * r), word(3 * r + 1), word(3 * r + 2)});
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : ".";
  machine::BootForTest(machine::Config{});
  // Static because the global pointers set below refer to these tables during all later drawing.
  static int16_t sinTab[1024], cosTab[1024];
  for (int k = 0; k < 1024; ++k) {
    double a = 2 * std::numbers::pi * k / 1024;
    // 256 stands for 1.0, so entry 256, a quarter turn, holds 256 in the sine table and 0 in the
    // cosine table.
    sinTab[k] = int16_t(std::lround(256 * std::sin(a)));
    cosTab[k] = int16_t(std::lround(256 * std::cos(a)));
  }
  SinTab = sinTab;
  CosTab = cosTab;
  AngleMask = 1023;
  // Entries that the ramps leave out, 0 and 64..255, stay black.
  uint8_t pal[256][3] = {};
  const int c0[3] = {0, 0, 12}, c1[3] = {0, 0, 32}, c2[3] = {32, 32, 48};
  Ramp(pal, c0, c1, 1, 49);
  // Starts again from c1, so entries 49 and 50 are both (0, 0, 32) and the ramps join without a
  // jump.
  Ramp(pal, c1, c2, 50, 63);
  std::vector<uint8_t> light = LightMap();
  Preview(Skull(), light, pal, dir);
  CloseUp(Skull(), light, pal, dir);
  Preview(FromMesh("storus", StorusMesh, "storus2.nor", 600, 160), light, pal, dir);
  Preview(FromMesh("thing", ThingMesh, "THING.NOR", 600, 160), light, pal, dir);
  Preview(FromMesh("envmap", EnvMapMesh, "ENVIRMAP.NOR", 350, 160), light, pal, dir);
  Preview(FromMesh("phong", PhongMesh, "PHONGB03.NOR", 0, 180), light, pal, dir);
  return 0;
}
