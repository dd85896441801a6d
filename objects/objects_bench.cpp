// Host cost of the parts' frames on the deterministic machine, and the speed
// of a whole OBJECTS run against the song time it covers.
#include <benchmark/benchmark.h>

#include <chrono>

#include "objects/part_frame.h"
#include "objects/testkit.h"

namespace {

using Clock = std::chrono::steady_clock;

// Runs the part from row 32 of the order before its end (half an order of
// music, 3.84 s of machine time) and reports the host time per frame drawn.
void RunPartFrames(benchmark::State& state, void (*part)(), uint16_t end_order) {
  double ns = 0, frames = 0;
  for (auto _ : state) {
    objects_test::BootMachine(objects_test::TestConfig(uint16_t(end_order - 1), 32));
    const auto t0 = Clock::now();
    part();
    ns += double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
    frames += PartFrames;
  }
  state.counters["ns_per_frame"] = ns / frames;
  state.counters["frames"] = frames / double(state.iterations());
}

void BM_SkullFrame(benchmark::State& s) {
  RunPartFrames(s, SkullPart, 35);
}
void BM_StorusFrame(benchmark::State& s) {
  RunPartFrames(s, StorusPart, 39);
}
void BM_ThingFrame(benchmark::State& s) {
  RunPartFrames(s, ThingPart, 44);
}
void BM_EnvMapFrame(benchmark::State& s) {
  RunPartFrames(s, EnvMapPart, 49);
}
void BM_PointLogoFrame(benchmark::State& s) {
  RunPartFrames(s, PointLogoPart, 53);
}
BENCHMARK(BM_SkullFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_StorusFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ThingFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EnvMapFrame)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PointLogoFrame)->Unit(benchmark::kMillisecond)->Iterations(2);

// The whole program from order 30 to 53 at the song's own speed: 23 orders
// of 64 rows at 8 1/3 rows a second, 176.64 s of music.
void BM_WholeRunAgainstSongTime(benchmark::State& state) {
  constexpr double kSongSeconds = 23 * 64 * 6 * 2.5 / 125.0;
  double seconds = 0;
  for (auto _ : state) {
    objects_test::ScratchDir dir;
    dir.CopyData();
    const auto t0 = Clock::now();
    const objects_test::ProgramRun r = objects_test::RunObjects(
        dir.path,
        {{"VPC_CLOCK", "deterministic"}, {"VPC_DISPLAY", "none"}, {"VPC_SONG_START", "30:0"}});
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    if (r.exit_code != 0) state.SkipWithError("OBJECTS failed");
  }
  state.counters["song_s"] = kSongSeconds;
  state.counters["times_real_time"] = kSongSeconds * double(state.iterations()) / seconds;
}
BENCHMARK(BM_WholeRunAgainstSongTime)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
