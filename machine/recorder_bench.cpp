// What the recorder and the window add to a frame: the CRC of every frame
// for the trace, and the PNG files of a snapshot (raw and as displayed).
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/crc32.h"
#include "machine/display.h"
#include "machine/memcpy_bench.h"
#include "machine/png.h"
#include "machine/ports.h"
#include "machine/state.h"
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

// A picture made by hand: nothing is known of its lines, so the CRC is one
// run over all its bytes.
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

// The pictures of a trace: the scanout of a 320x400 frame (mode 13h's
// doubled rows, or the unchained mode's 400 different lines) over the last,
// after rows [first, last) of the frame changed (the change comes back the
// next frame, as an object moving over a still background). The scanout is
// not timed; the CRC reads only the lines that changed.
void Boot(bool unchained) {
  Config cfg;
  cfg.clock = ClockMode::kDeterministic;
  cfg.display = DisplayKind::kNone;
  BootForTest(cfg);
  BiosSetMode(0x13);
  if (unchained) {
    Out16(0x3C4, 0x0604);
    Out16(0x3D4, 0x4009);
    Out16(0x3D4, 0x0014);
    Out16(0x3D4, 0xE317);
  }
  VgaState& v = State().vga;
  for (int p = 0; p < 4; ++p)
    for (int a = 0; a < 65536; ++a) v.planes[p][a] = uint8_t(a * 3 + p + a / 320);
}

void ScannedCrc(benchmark::State& state, bool unchained, int first, int last) {
  Boot(unchained);
  const int row_bytes = unchained ? 80 : 320;  // of each plane
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  if (pic->width != 320 || pic->height != 400) state.SkipWithError("not 320x400");
  PictureCrc(*pic);
  for (auto _ : state) {
    state.PauseTiming();
    for (auto& plane : State().vga.planes)
      for (int a = first * row_bytes; a < last * row_bytes; ++a) plane[a] ^= 0x55;
    Scanout(*pic);
    state.ResumeTiming();
    benchmark::DoNotOptimize(PictureCrc(*pic));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
  DisplayShutdown();
}
BENCHMARK_CAPTURE(ScannedCrc, Mode13AllRows, false, 0, 200);
BENCHMARK_CAPTURE(ScannedCrc, Mode13MiddleHalf, false, 50, 150);
BENCHMARK_CAPTURE(ScannedCrc, Mode13Unchanged, false, 0, 0);
BENCHMARK_CAPTURE(ScannedCrc, UnchainedAllLines, true, 0, 400);
BENCHMARK_CAPTURE(ScannedCrc, UnchainedMiddleHalf, true, 100, 300);

// What the CRC is measured against: a plain copy of the frame's RGB bytes.
void BM_Memcpy320x400Rgb(benchmark::State& state) {
  machine::MemcpyBaseline(state, 320 * 400 * 3);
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
