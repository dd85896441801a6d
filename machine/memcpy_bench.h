// What the video benchmarks are measured against: a plain copy of as many
// bytes, in the same binary, so that each run shows the two side by side.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace machine {

inline void MemcpyBaseline(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> src(bytes, 7), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace machine
