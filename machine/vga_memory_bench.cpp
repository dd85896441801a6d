// Block stores into video memory against a plain copy of the same bytes: a
// mode 13h frame copied in as dwords (chain-4), an unchained page filled and
// copied through the latches, and a planar copy under one plane's Map Mask.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/memcpy_bench.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga_testing.h"
#include "machine/video_memory.h"

namespace {

using namespace machine;

constexpr uint32_t kFrameBytes = 64000;

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> f(kFrameBytes);
  for (uint32_t i = 0; i < kFrameBytes; ++i) f[i] = uint8_t(i * 7 + (i >> 9));
  return f;
}

void Done(benchmark::State& state, uint32_t bytes) {
  benchmark::DoNotOptimize(State().vga.planes[1][1000]);
  state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}

void BM_Memcpy64000(benchmark::State& state) {
  machine::MemcpyBaseline(state, kFrameBytes);
}
BENCHMARK(BM_Memcpy64000);

// The 3D parts' frame copy: 16000 dword transfers in mode 13h.
void BM_CopyInChain4Frame(benchmark::State& state) {
  vgatest::BootVgaTest();
  BiosSetMode(0x13);
  const std::vector<uint8_t> frame = Frame();
  for (auto _ : state) VideoCopyIn(0xA000, 0, frame.data(), kFrameBytes / 4, 4);
  Done(state, kFrameBytes);
}
BENCHMARK(BM_CopyInChain4Frame);

// The same frame as 320-byte rows of word transfers (the zoom's screen rows).
void BM_CopyInChain4Rows(benchmark::State& state) {
  vgatest::BootVgaTest();
  BiosSetMode(0x13);
  const std::vector<uint8_t> frame = Frame();
  for (auto _ : state) VideoCopyInRows(0xA000, 0, 320, frame.data(), 320, 200, 160, 2);
  Done(state, kFrameBytes);
}
BENCHMARK(BM_CopyInChain4Rows);

// A whole unchained page cleared with word stores, all four planes.
void BM_FillPlanarPage(benchmark::State& state) {
  vgatest::BootVgaTest();
  vgatest::SetUnchained320x400();
  for (auto _ : state) VideoFill(0xA000, 0, 0x0505, 16000, 2);
  Done(state, 4 * 32000);
}
BENCHMARK(BM_FillPlanarPage);

// A 32000-byte page copied through the latches (Bit Mask 00h).
void BM_LatchCopyPlanarPage(benchmark::State& state) {
  vgatest::BootVgaTest();
  vgatest::SetUnchained320x400();
  Out16(0x3CE, 0x0008);
  for (auto _ : state) VideoMoveWithin(0xA000, 32000, 0, 32000);
  Done(state, 4 * 32000);
}
BENCHMARK(BM_LatchCopyPlanarPage);

// A frame's worth of bytes into one plane (Map Mask 02h).
void BM_CopyInPlanarOnePlane(benchmark::State& state) {
  vgatest::BootVgaTest();
  vgatest::SetUnchained320x400();
  Out16(0x3C4, 0x0202);
  const std::vector<uint8_t> frame = Frame();
  for (auto _ : state) VideoCopyIn(0xA000, 0, frame.data(), kFrameBytes, 1);
  Done(state, kFrameBytes);
}
BENCHMARK(BM_CopyInPlanarOnePlane);

}  // namespace
