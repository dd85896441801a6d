// Host cost of PHONG's frames and of the routines that take most of it, on
// the part's own mesh and normals at the angles of a run: the depth sort of
// its 1120 keys, the drawing of the faces that face the viewer, the mesh
// drawing as a whole, and whole frames of the part on the machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "assets/builtin.h"
#include "machine/memory.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "objects/testkit.h"
#include "phong/phong_part.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertices = 560, kFaces = 1120;

struct Triangle {
  int16_t x[3], y[3], u[3], v[3];
};

// What a frame of the part works on: the translated vertices, the rotated
// normals, the depth keys in face order, and the faces it draws in order.
struct Frame {
  std::vector<Vec3> work, normals;
  std::vector<DepthEntry> keys;
  std::vector<Triangle> drawn;
};

struct Scene {
  std::vector<Frame> frames;
  uint8_t* light_map = nullptr;
  uint16_t buf_seg = 0;
};

// 24 frames spread over a turn of the tick's angles (steps 3, 9 and 5).
const Scene& PhongScene() {
  static Scene s = [] {
    Scene sc;
    objects_test::BootMachine(objects_test::TestConfig(53, 0));
    InitSinCos(10);
    sc.light_map = AllocMap();
    std::vector<int16_t> sin_buf(256);
    LoadDataFile("TABLE.SIN", sin_buf.data(), 512);
    BuildLightMap(sc.light_map, sin_buf.data());
    sc.buf_seg = AllocFrameBuffer();
    std::vector<Vec3> normals(kVertices);
    LoadDataFile("PHONGB03.NOR", normals.data(), kVertices * 12u);
    const Vec3 env{-1512, 0, 0};
    for (uint16_t t = 0; t < 24; ++t) {
      const uint16_t tick = uint16_t(t * 43);
      Frame f;
      f.work.resize(kVertices);
      f.normals.resize(kVertices);
      const uint16_t ax = uint16_t(tick * 3 & 1023), ay = uint16_t(tick * 9 & 1023),
                     az = uint16_t(tick * 5 & 1023);
      RotateVectors(PhongMesh.vertices, f.work.data(), kVertices, ax, ay, az);
      RotateVectors(normals.data(), f.normals.data(), kVertices, ax, ay, az);
      TranslateVectors(f.work.data(), kVertices, 180, 100, 0);
      for (uint16_t k = 0; k < kFaces; ++k) {
        const Face& c = PhongMesh.faces[k];
        f.keys.push_back(
            {uint16_t(k + 1), f.work[c.A - 1].Z + f.work[c.B - 1].Z + f.work[c.C - 1].Z});
      }
      std::vector<DepthEntry> sorted = f.keys;
      SortByDepth(sorted.data(), kFaces);
      for (const DepthEntry& d : sorted) {
        const Face& c = PhongMesh.faces[d.Face - 1];
        const int32_t corner[3] = {c.A - 1, c.B - 1, c.C - 1};
        Triangle tri;
        for (int i = 0; i < 3; ++i) {
          tri.x[i] = int16_t(f.work[corner[i]].X);
          tri.y[i] = int16_t(f.work[corner[i]].Y);
          tri.u[i] = EnvCoordU(env, f.normals[corner[i]]);
          tri.v[i] = EnvCoordV(env, f.normals[corner[i]]);
        }
        if (TriangleWinding(tri.x[0], tri.y[0], tri.x[1], tri.y[1], tri.x[2], tri.y[2]) > 0) {
          continue;
        }
        f.drawn.push_back(tri);
      }
      sc.frames.push_back(std::move(f));
    }
    return sc;
  }();
  return s;
}

void BM_PhongSortByDepth(benchmark::State& state) {
  const Scene& s = PhongScene();
  std::vector<DepthEntry> a(kFaces);
  size_t k = 0;
  for (auto _ : state) {
    const Frame& f = s.frames[k++ % s.frames.size()];
    std::copy(f.keys.begin(), f.keys.end(), a.begin());
    SortByDepth(a.data(), kFaces);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PhongSortByDepth);

// The faces of one frame drawn in their order, clipped where they leave the
// screen (a few do).
void BM_PhongTexturedFaces(benchmark::State& state) {
  const Scene& s = PhongScene();
  size_t k = 0, faces = 0;
  for (auto _ : state) {
    const Frame& f = s.frames[k++ % s.frames.size()];
    for (const Triangle& t : f.drawn) {
      DrawTexturedTriangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.u[0], t.v[0], t.u[1],
                           t.v[1], t.u[2], t.v[2], s.buf_seg, s.light_map);
    }
    faces += f.drawn.size();
    benchmark::ClobberMemory();
  }
  state.counters["faces"] = double(faces) / double(state.iterations());
}
BENCHMARK(BM_PhongTexturedFaces);

// The keys, the sort and the drawing as a frame does them.
void BM_PhongMeshFrame(benchmark::State& state) {
  const Scene& s = PhongScene();
  std::vector<DepthEntry> depth(kFaces);
  size_t k = 0;
  for (auto _ : state) {
    const Frame& f = s.frames[k++ % s.frames.size()];
    DrawMeshFrame(MeshFrame{PhongMesh.faces, kFaces, f.work.data(), f.normals.data(), depth.data(),
                            Vec3{-1512, 0, 0}, Vec3{-1512, 0, 0}, s.buf_seg, s.light_map});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PhongMeshFrame);

// The part on the machine from row 32 of order 61 to its end (3.84 s of
// machine time): host time per frame, the copy to the screen included.
void BM_PhongPartFrame(benchmark::State& state) {
  double ns = 0, frames = 0;
  for (auto _ : state) {
    objects_test::BootMachine(objects_test::TestConfig(61, 32));
    LoadCaption();
    const auto t0 = std::chrono::steady_clock::now();
    PhongPart();
    ns += double(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0)
            .count());
    frames += PartFrames;
  }
  state.counters["ns_per_frame"] = ns / frames;
  state.counters["frames"] = frames / double(state.iterations());
}
BENCHMARK(BM_PhongPartFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
