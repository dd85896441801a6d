// The whole presentation on the deterministic clock against the song time it
// covers (82 orders of 64 rows at 8 1/3 rows a second, 629.76 s): the front
// end runs every program one after another, headless, without and with the
// frame trace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/testing.h"

namespace {

constexpr double kSongSeconds = 82 * 64 * 6 * 2.5 / 125.0;
const std::string kPc = std::string(PRESENT_BUILD_DIR) + "/pc/pc";

void RunShow(benchmark::State& state, bool trace) {
  char name[] = "/tmp/show_bench_XXXXXX";
  const int fd = mkstemp(name);
  if (fd >= 0) close(fd);
  std::vector<std::string> args = {"--fast", "--headless"};
  if (trace) args.push_back(std::string("--trace=") + name);
  args.push_back("show");
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const runtime::ChildRun r = runtime::RunExecutable(kPc, "/", {"PATH=/usr/bin:/bin"}, args);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.exit_code != 0) state.SkipWithError("the show failed");
  }
  std::remove(name);
  state.counters["song_s"] = kSongSeconds;
  state.counters["times_real_time"] = kSongSeconds * double(state.iterations()) / seconds;
}

void BM_ShowAgainstSongTime(benchmark::State& state) {
  RunShow(state, false);
}
void BM_ShowWithTraceAgainstSongTime(benchmark::State& state) {
  RunShow(state, true);
}
BENCHMARK(BM_ShowAgainstSongTime)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_ShowWithTraceAgainstSongTime)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
