// The clock's hot path, and how the real-time mode uses the host: a 3 s wait
// on the music position, or 2 s of waiting for retraces on the status
// register, should take that much wall time and next to no CPU.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/clock_internal.h"
#include "machine/config.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/state.h"

namespace {

using namespace machine;

Config BenchConfig(ClockMode mode) {
  Config cfg;
  cfg.clock = mode;
  cfg.display = DisplayKind::kNone;
  return cfg;
}

double CpuSeconds() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
         double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) * 1e-6;
}

void BM_ChargeVideoByte(benchmark::State& state) {
  BootForTest(BenchConfig(ClockMode::kDeterministic));
  for (auto _ : state) Charge(Cost::kVideoByte);
  benchmark::DoNotOptimize(NowNs());
}
BENCHMARK(BM_ChargeVideoByte);

// Reports wall and CPU seconds of a run and how far virtual time ended from
// the wall clock.
void Report(benchmark::State& state, double wall0, double cpu0) {
  const double wall = double(HostSteadyNs()) * 1e-9 - wall0;
  const double cpu = CpuSeconds() - cpu0;
  state.counters["wall_s"] = wall;
  state.counters["cpu_s"] = cpu;
  state.counters["cpu_per_wall_pct"] = 100.0 * cpu / wall;
  state.counters["virtual_minus_wall_ms"] =
      double(NowNs() - (HostSteadyNs() - State().clock.wall_epoch_ns)) * 1e-6;
}

// A part waiting for its music position: 25 rows at 8 1/3 rows a second.
void BM_RealTimeIdleWaitOnMusicPosition(benchmark::State& state) {
  for (auto _ : state) {
    BootForTest(BenchConfig(ClockMode::kRealTime));
    const double wall0 = double(HostSteadyNs()) * 1e-9, cpu0 = CpuSeconds();
    while (ReadSharedByte(FarPtr{kBiosDataSeg, kMusicRowOfs}) < 25) {
    }
    Report(state, wall0, cpu0);
  }
}
BENCHMARK(BM_RealTimeIdleWaitOnMusicPosition)->Iterations(1)->Unit(benchmark::kSecond);

// Busy drawing (video bytes, 300 ns each) for 2 virtual seconds: the host is
// faster than the bus, so pacing sleeps the difference away.
void BM_RealTimeBusyPacing(benchmark::State& state) {
  for (auto _ : state) {
    BootForTest(BenchConfig(ClockMode::kRealTime));
    const double wall0 = double(HostSteadyNs()) * 1e-9, cpu0 = CpuSeconds();
    while (NowNs() < 2'000'000'000) Charge(Cost::kVideoByte, 16);
    Report(state, wall0, cpu0);
  }
}
BENCHMARK(BM_RealTimeBusyPacing)->Iterations(1)->Unit(benchmark::kSecond);

// The zoom's pacing for 2 s: wait for the active display, then for the
// vertical retrace (bit 0 flips twice a scan line), 140 frames.
void BM_RealTimeRetraceWait(benchmark::State& state) {
  for (auto _ : state) {
    BootForTest(BenchConfig(ClockMode::kRealTime));
    BiosSetMode(0x13);
    const double wall0 = double(HostSteadyNs()) * 1e-9, cpu0 = CpuSeconds();
    while (NowNs() < 2'000'000'000) {
      while (In8(0x3DA) & 0x01) {
      }
      while (!(In8(0x3DA) & 0x08)) {
      }
    }
    Report(state, wall0, cpu0);
    state.counters["sleeps"] = double(RealTimeStatsForTest().sleeps);
  }
}
BENCHMARK(BM_RealTimeRetraceWait)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
