// One scanout with RGB conversion of a 320x400 frame (mode 13h, and the
// unchained 320x400 mode, whose lines are all different), against a plain
// copy of the same number of RGB bytes. Each frame is made as a new one
// (serial 0 says the buffer holds nothing known), so no line is kept from the
// frame before.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/memcpy_bench.h"
#include "machine/ports.h"
#include "machine/scanout.h"
#include "machine/state.h"

namespace {

void Boot13() {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  machine::BootForTest(cfg);
  machine::BiosSetMode(0x13);
  machine::VgaState& v = machine::State().vga;
  for (int p = 0; p < 4; ++p)
    for (int a = 0; a < 65536; ++a) v.planes[p][a] = uint8_t(a * 3 + p);
}

void BM_Scanout320x400(benchmark::State& state) {
  Boot13();
  auto pic = std::make_unique<machine::Picture>();
  for (auto _ : state) {
    pic->serial = 0;
    machine::Scanout(*pic);
    benchmark::DoNotOptimize(pic->rgb[1000]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_Scanout320x400);

// Mode 13h made unchained, single scan, 80 bytes a row.
void BM_ScanoutUnchained320x400(benchmark::State& state) {
  Boot13();
  machine::Out16(0x3C4, 0x0604);
  machine::Out16(0x3D4, 0x4009);
  machine::Out16(0x3D4, 0x0014);
  machine::Out16(0x3D4, 0xE317);
  auto pic = std::make_unique<machine::Picture>();
  machine::Scanout(*pic);
  if (pic->width != 320 || pic->height != 400) state.SkipWithError("not 320x400");
  for (auto _ : state) {
    pic->serial = 0;
    machine::Scanout(*pic);
    benchmark::DoNotOptimize(pic->rgb[1000]);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 320 * 400 * 3);
}
BENCHMARK(BM_ScanoutUnchained320x400);

void BM_Memcpy320x400Rgb(benchmark::State& state) {
  machine::MemcpyBaseline(state, 320 * 400 * 3);
}
BENCHMARK(BM_Memcpy320x400Rgb);

}  // namespace
