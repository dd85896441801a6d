// Real-time pacing: virtual time is kept within a small slack ahead of the
// host's steady clock, and jumps forward when the host falls behind.
#include <time.h>

#include <cerrno>
#include <climits>

#include "machine/clock_internal.h"
#include "machine/state.h"
#include "machine/stop.h"

namespace machine {
namespace {

// How far virtual time may run ahead before the process sleeps: short enough
// to keep frames on time, long enough not to sleep on every bus cycle.
constexpr int64_t kSlackNs = 2'000'000;
// The wall clock is read only after this much virtual time, so that busy
// code (every video byte is a poll point) does not pay a system call each.
constexpr int64_t kCheckEveryNs = 1'000'000;

// Virtual time at which the wall clock is read next.
int64_t g_next_check_ns = INT64_MIN;

}  // namespace

int64_t HostSteadyNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void SleepUntilVirtual(int64_t t) {
  // A process that is being stopped does not wait for the wall clock: the
  // stop is taken at the next poll point, and the exit hooks run at once.
  if (StopSignal() != 0) return;
  const int64_t host = State().clock.wall_epoch_ns + t;
  timespec ts{};
  ts.tv_sec = time_t(host / 1'000'000'000);
  ts.tv_nsec = long(host % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR &&
         StopSignal() == 0) {
  }
}

void PaceToWall(bool exact) {
  ClockState& c = State().clock;
  if (!exact && c.now_ns < g_next_check_ns) return;
  const int64_t wall = HostSteadyNs() - c.wall_epoch_ns;
  if (c.now_ns < wall) c.now_ns = wall;  // the host fell behind: catch up, events follow in order
  g_next_check_ns = c.now_ns + kCheckEveryNs;
  if (c.now_ns - wall > (exact ? 0 : kSlackNs)) {
    SleepUntilVirtual(c.now_ns);
  }
}

void AnchorWallClock() {
  ClockState& c = State().clock;
  c.wall_epoch_ns = HostSteadyNs() - c.now_ns;
  g_next_check_ns = INT64_MIN;
}

void ResetRealTimeProcessState() {
  g_next_check_ns = INT64_MIN;
}

}  // namespace machine
