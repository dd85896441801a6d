// The fillers' span loops in ns per pixel, and a whole skull-sized frame:
// rotate, project, sort and draw 1243 clipped textured faces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "machine/config.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "render3d/render3d.h"

namespace {

constexpr uint16_t kSeg = 0x2000;

// Built on the first call and kept. With 65536 texels, any 16-bit offset falls inside it.
std::vector<uint8_t>& Texture() {
  static std::vector<uint8_t> t = [] {
    std::vector<uint8_t> m(65536);
    for (int k = 0; k < 65536; ++k) m[k] = uint8_t((k >> 8) ^ (k & 255));
    return m;
  }();
  return t;
}

// Flat-topped strips ten rows high whose spans run from 320 pixels down to
// 32: the per-pixel cost dominates, the per-row cost is included.
struct Strip {
  int16_t y;
};

// Runs draw once on a zeroed segment and counts the bytes left non-zero, so a pixel written twice
// counts once.
int CountWrites(void (*draw)()) {
  uint8_t* f = machine::SegBase(kSeg);
  std::memset(f, 0, 65536);
  draw();
  int n = 0;
  for (int k = 0; k < 64000; ++k) n += f[k] != 0;
  return n;
}

void TexturedStrips() {
  // Nineteen strips, the last covering rows 180 to 189, so no vertex leaves the screen.
  for (int16_t y = 0; y < 190; y += 10) {
    FillTexturedTriangle(0, y, 319, y, 0, int16_t(y + 9), 3, 250, 40, 20, 200, 90, kSeg);
  }
}

void GouraudStrips() {
  for (int16_t y = 0; y < 190; y += 10) {
    FillGouraudTriangle(0, y, 319, y, 0, int16_t(y + 9), 10, 120, 60, kSeg);
  }
}

void BM_TexturedSpanFill(benchmark::State& state) {
  machine::BootForTest(machine::Config{});
  // The filler has no texture parameter, so the texture is set here before the first fill.
  ActiveTexture = Texture().data();
  const int pixels = CountWrites(TexturedStrips);
  for (auto _ : state) {
    TexturedStrips();
    benchmark::ClobberMemory();
  }
  // The flags multiply the pixels by the iterations, divide by the time and invert the result,
  // which gives time per pixel.
  state.counters["ns_per_pixel"] = benchmark::Counter(
      double(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
}
BENCHMARK(BM_TexturedSpanFill);

void BM_GouraudSpanFill(benchmark::State& state) {
  machine::BootForTest(machine::Config{});
  // Spans of 320, 288 and so on down to 32 make 1760 pixels a strip, 33440 for the 19 strips. The
  // colours stay between 10 and 119, so none of these pixels is missed by the count.
  const int pixels = CountWrites(GouraudStrips);
  for (auto _ : state) {
    GouraudStrips();
    benchmark::ClobberMemory();
  }
  state.counters["ns_per_pixel"] = benchmark::Counter(
      double(pixels), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(int64_t(state.iterations()) * pixels);
}
BENCHMARK(BM_GouraudSpanFill);

// A lumpy sphere of 1243 faces, about 220 pixels across on screen, so that
// some faces cross the top and bottom edges and go through the clipper.
struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Face> faces;
  // One texture coordinate pair per vertex, parallel to vertices; faces number their vertices from
  // 1.
  std::vector<uint8_t> u, v;
};

Mesh Lumpy() {
  constexpr int kRings = 22, kSegments = 30;
  Mesh m;
  // The fixed seed gives the same mesh on each run, so timings compare.
  std::mt19937 rng(3);
  auto add = [&](double th, double ph) {
    // The radius varies from 410 to 449.
    const double r = 430 + double(rng() % 40) - 20;
    m.vertices.push_back({int32_t(r * std::sin(th) * std::cos(ph)), int32_t(r * std::cos(th)),
                          int32_t(r * std::sin(th) * std::sin(ph))});
    m.u.push_back(uint8_t(rng()));
    m.v.push_back(uint8_t(rng()));
  };
  // The top pole must be added first: it is vertex 1, and the ring numbering below starts at 2.
  add(0, 0);
  for (int r = 1; r < kRings; ++r) {
    for (int s = 0; s < kSegments; ++s) add(M_PI * r / kRings, 2 * M_PI * s / kSegments);
  }
  add(M_PI, 0);
  // Taken after the last pole is added, so the size is that pole's 1-based number: 2 + 21 * 30 =
  // 632.
  const int bottom = int(m.vertices.size());
  // The modulo closes each ring: at(1, 30) is at(1, 0), vertex 2.
  auto at = [&](int r, int s) { return 2 + (r - 1) * kSegments + (s % kSegments); };
  for (int s = 0; s < kSegments; ++s) m.faces.push_back({1, at(1, s + 1), at(1, s)});
  for (int r = 1; r < kRings - 1; ++r) {
    for (int s = 0; s < kSegments; ++s) {
      m.faces.push_back({at(r, s), at(r, s + 1), at(r + 1, s)});
      m.faces.push_back({at(r, s + 1), at(r + 1, s + 1), at(r + 1, s)});
    }
  }
  for (int s = 0; s < kSegments; ++s)
    m.faces.push_back({at(kRings - 1, s), at(kRings - 1, s + 1), bottom});
  // The loops make 30 + 20 * 60 + 30 = 1260 faces; the 17 dropped come from the bottom cap.
  m.faces.resize(1243);
  return m;
}

void UseTables() {
  // Static because SinTab and CosTab keep pointing into these vectors after the return. A full
  // turn is 1024 entries, and 256 stands for 1.0.
  static std::vector<int16_t> s(1024), c(1024);
  for (int k = 0; k < 1024; ++k) {
    s[k] = int16_t(std::lround(256 * std::sin(2 * M_PI * k / 1024)));
    c[k] = int16_t(std::lround(256 * std::cos(2 * M_PI * k / 1024)));
  }
  SinTab = s.data();
  CosTab = c.data();
  AngleMask = 1023;
}

// One frame as the skull part draws it; Arg 1 skips faces turned away (as
// the part does), Arg 0 draws all 1243.
void BM_SkullSizedFrame(benchmark::State& state) {
  machine::BootForTest(machine::Config{});
  UseTables();
  const Mesh m = Lumpy();
  const bool cull = state.range(0) == 1;
  const uint16_t nv = uint16_t(m.vertices.size()), nf = uint16_t(m.faces.size());
  std::vector<Vec3> work(nv);
  std::vector<DepthEntry> depth(nf);
  uint16_t a = 0;
  int64_t drawn = 0;
  for (auto _ : state) {
    RotateVectors(m.vertices.data(), work.data(), nv, a, uint16_t(a * 2), uint16_t(a * 3));
    for (uint16_t f = 0; f < nf; ++f) {
      const Face& fc = m.faces[f];
      // The key is taken from the rotated Z, before ProjectVectors changes work in place. The sum
      // of three orders faces as their mean would, without a division. Face numbers start at 1,
      // hence the - 1 when they are read back.
      depth[f] = {uint16_t(f + 1), work[fc.A - 1].Z + work[fc.B - 1].Z + work[fc.C - 1].Z};
    }
    ProjectVectors(work.data(), nv, 8, 1000);
    TranslateVectors(work.data(), nv, 160, 100, 0);
    SortByDepth(depth.data(), nf);
    for (const DepthEntry& d : depth) {
      const Face& fc = m.faces[d.Face - 1];
      const Vec3 &p = work[fc.A - 1], &q = work[fc.B - 1], &r = work[fc.C - 1];
      const auto x = [](const Vec3& v) { return int16_t(v.X); };
      const auto y = [](const Vec3& v) { return int16_t(v.Y); };
      // Runs on projected coordinates, so the winding is the one seen on screen.
      if (cull && TriangleWinding(x(p), y(p), x(q), y(q), x(r), y(r)) > 0) continue;
      ++drawn;
      DrawTexturedTriangle(x(p), y(p), x(q), y(q), x(r), y(r), m.u[fc.A - 1], m.v[fc.A - 1],
                           m.u[fc.B - 1], m.v[fc.B - 1], m.u[fc.C - 1], m.v[fc.C - 1], kSeg,
                           Texture().data());
    }
    benchmark::ClobberMemory();
    // 7 is odd, so 1024 frames pass through all 1024 angles. The wrap at 65536, a multiple of
    // 1024, causes no jump in the rotation.
    a = uint16_t(a + 7);
  }
  // Averaged over the frames; without culling it is exactly 1243.
  state.counters["faces_drawn"] = benchmark::Counter(double(drawn) / double(state.iterations()));
}
BENCHMARK(BM_SkullSizedFrame)->Arg(0)->Arg(1)->ArgNames({"cull"});

}  // namespace
