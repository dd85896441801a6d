// What the recorder and the window add to a frame: the CRC of every frame
// for the trace, and the PNG files of a snapshot.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "machine/crc32.h"
#include "machine/png.h"
#include "machine/window.h"

namespace machine {
namespace {

std::unique_ptr<Picture> Frame() {
  auto p = std::make_unique<Picture>();
  p->width = 320;
  p->height = 400;
  for (size_t i = 0; i < size_t(320) * 400 * 3; ++i) p->rgb[i] = uint8_t((i / 3) % 251);
  return p;
}

void BM_PictureCrc(benchmark::State& state) {
  const auto p = Frame();
  for (auto _ : state) benchmark::DoNotOptimize(PictureCrc(*p));
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_PictureCrc);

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
