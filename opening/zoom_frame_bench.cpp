// One zoom frame (64000 source reads into the buffer and the mode 13h
// screen) against a plain copy of 64000 bytes.
#include <benchmark/benchmark.h>

#include "machine/bios_video.h"
#include "machine/memcpy_bench.h"
#include "machine/memory.h"
#include "opening/zoom_frame.h"
#include "runtime/testing.h"

namespace {

constexpr uint32_t kFrameBytes = 64000;
constexpr uint16_t kSrcSeg = 0x2000, kDstSeg = 0x3000;

void BM_Memcpy64000(benchmark::State& state) {
  machine::MemcpyBaseline(state, kFrameBytes);
}
BENCHMARK(BM_Memcpy64000);

void BM_ZoomFrame(benchmark::State& state) {
  runtime::BootTestMachine();
  machine::BiosSetMode(0x13);
  uint8_t* src = machine::SegBase(kSrcSeg);
  for (uint32_t i = 0; i < kFrameBytes; ++i) src[i] = uint8_t(i * 13 + (i >> 8));
  int16_t frame = 0;
  for (auto _ : state) {
    // The wobble's shifts come round in turn, as in the part.
    ZoomFrame(kSrcSeg, kDstSeg, int16_t(frame % 11 - 5), int16_t(5 - frame % 7));
    frame = int16_t((frame + 1) % 77);
  }
  benchmark::DoNotOptimize(machine::SegBase(kDstSeg)[1000]);
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrameBytes);
}
BENCHMARK(BM_ZoomFrame);

}  // namespace
