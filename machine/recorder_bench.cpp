// What the recorder and the window add to a frame: the CRC of every frame
// for the trace, and the PNG files of a snapshot (raw and as displayed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "machine/crc32.h"
#include "machine/png.h"
#include "machine/window.h"

namespace machine {
namespace {

// A 320x400 frame of 256 greys; `rows_of` picture lines a row (2 for mode
// 13h's doubled rows, 1 for the unchained 400-line mode).
std::unique_ptr<Picture> Frame(int rows_of = 1) {
  auto p = std::make_unique<Picture>();
  p->width = 320;
  p->height = 400;
  p->indexed = 1;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) p->palette[i][k] = uint8_t(i);
  for (size_t i = 0; i < size_t(320) * 400; ++i) {
    const size_t x = i % 320, y = i / 320 / size_t(rows_of);
    p->index[i] = uint8_t((x + y * 320) % 251);
    std::memcpy(p->rgb + 3 * i, p->palette[p->index[i]], 3);
  }
  return p;
}

// A new picture at every frame, all of it different: the two alternate.
void BM_PictureCrc(benchmark::State& state) {
  const auto a = Frame(2), b = Frame(1);
  bool odd = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PictureCrc(odd ? *a : *b));
    odd = !odd;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_PictureCrc);

// A new picture at every frame that differs from the one before in the
// middle half of its lines (an object moving over a still background).
void BM_PictureCrcMiddleChanged(benchmark::State& state) {
  const auto a = Frame(2), b = Frame(2);
  for (size_t i = size_t(320) * 100 * 3; i < size_t(320) * 300 * 3; ++i) b->rgb[i] ^= 0x55;
  bool odd = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize(PictureCrc(odd ? *a : *b));
    odd = !odd;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_PictureCrcMiddleChanged);

// The picture of the frame before, again.
void BM_PictureCrcSameAsBefore(benchmark::State& state) {
  const auto p = Frame(2);
  for (auto _ : state) benchmark::DoNotOptimize(PictureCrc(*p));
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_PictureCrcSameAsBefore);

// What the CRC is measured against: a plain copy of the frame's RGB bytes.
void BM_Memcpy320x400Rgb(benchmark::State& state) {
  std::vector<uint8_t> src(320 * 400 * 3, 7), dst(320 * 400 * 3);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(src.size()));
}
BENCHMARK(BM_Memcpy320x400Rgb);

void BM_RenderAsDisplayed(benchmark::State& state) {
  const auto p = Frame();
  for (auto _ : state) benchmark::DoNotOptimize(RenderAsDisplayed(*p, 640, 480));
}
BENCHMARK(BM_RenderAsDisplayed);

void BM_SnapshotPair(benchmark::State& state) {
  const auto p = Frame();
  const std::string dir = std::filesystem::temp_directory_path().string();
  for (auto _ : state) {
    WritePng(dir + "/recorder_bench.png", *p);
    WritePngAsDisplayed(dir + "/recorder_bench-display.png", *p);
  }
  std::filesystem::remove(dir + "/recorder_bench.png");
  std::filesystem::remove(dir + "/recorder_bench-display.png");
}
BENCHMARK(BM_SnapshotPair);

void BM_Layout(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(ComputeLayout(1920, 1080, 320, 400, 480, ScaleKind::kInteger));
}
BENCHMARK(BM_Layout);

}  // namespace
}  // namespace machine
