// Per-frame geometry: rotation of the skull's 703 vertices, projection and
// translation, and the depth sort of its 1243 faces.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "render3d/render3d.h"

namespace {

// A 10-bit sine table of our own, so the benchmark does not depend on the
// table builder.
void UseTables() {
  static std::vector<int16_t> s(1024), c(1024);
  for (int k = 0; k < 1024; ++k) {
    s[k] = int16_t(std::lround(256 * std::sin(2 * M_PI * k / 1024)));
    c[k] = int16_t(std::lround(256 * std::cos(2 * M_PI * k / 1024)));
  }
  SinTab = s.data();
  CosTab = c.data();
  AngleMask = 1023;
}

std::vector<Vec3> Mesh(size_t n) {
  std::mt19937 rng(5);
  std::vector<Vec3> v(n);
  for (Vec3& p : v) {
    p = {int32_t(rng() % 400) - 200, int32_t(rng() % 400) - 200, int32_t(rng() % 400) - 200};
  }
  return v;
}

void BM_RotateVectors703(benchmark::State& state) {
  UseTables();
  const std::vector<Vec3> src = Mesh(703);
  std::vector<Vec3> dst(703);
  uint16_t a = 0;
  for (auto _ : state) {
    RotateVectors(src.data(), dst.data(), 703, a, uint16_t(a * 3), uint16_t(a * 5));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
    ++a;
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 703);
}
BENCHMARK(BM_RotateVectors703);

void BM_ProjectAndTranslate703(benchmark::State& state) {
  const std::vector<Vec3> src = Mesh(703);
  std::vector<Vec3> v(703);
  for (auto _ : state) {
    v = src;
    ProjectVectors(v.data(), 703, 8, 1000);
    TranslateVectors(v.data(), 703, 160, 100, 0);
    benchmark::DoNotOptimize(v.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 703);
}
BENCHMARK(BM_ProjectAndTranslate703);

// Keys as a frame gives them: sums of three rotated Z, many equal.
void BM_SortByDepth1243(benchmark::State& state) {
  std::mt19937 rng(11);
  std::vector<DepthEntry> keys(1243), a(1243);
  for (uint16_t k = 0; k < 1243; ++k) {
    keys[k] = {uint16_t(k + 1), int32_t(rng() % 1200) - 600};
  }
  if (state.range(0) == 1) {
    for (uint16_t k = 0; k < 1243; ++k) keys[k].Depth = k;  // ascending: worst for the pivot
  }
  for (auto _ : state) {
    a = keys;
    SortByDepth(a.data(), 1243);
    benchmark::DoNotOptimize(a.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_SortByDepth1243)->Arg(0)->Arg(1)->ArgNames({"ascending"});

}  // namespace
