// Real-time pacing: virtual time is kept within a small slack ahead of the
// host's steady clock, and jumps forward when the host falls behind.
#include <time.h>

#include <cerrno>
#include <climits>

#include "machine/clock_internal.h"
#include "machine/display.h"
#include "machine/state.h"
#include "machine/stop.h"

namespace machine {
namespace {

// How far virtual time may run ahead before the process sleeps. Nothing a
// user sees depends on it: a picture someone watches is held back to its own
// time at its retrace (PaceRetrace), and the rest (the song position, the
// trace) is virtual. Long enough that a busy part sleeps a few dozen times a
// second rather than at every frame or every short wait (each wake-up costs
// the host far more than the work it paces); short enough that the run keeps
// step with the wall and a signal's stop comes at once.
constexpr int64_t kSlackNs = 50'000'000;
// The wall clock is read only after this much virtual time, so that busy
// code (every video byte is a poll point) does not pay a clock read each.
constexpr int64_t kCheckEveryNs = 1'000'000;
// While it sleeps the process still answers its window at least this often.
constexpr int64_t kPumpEveryNs = 50'000'000;

// Virtual time at which the wall clock is read next.
int64_t g_next_check_ns = INT64_MIN;
// The wall clock in virtual time when it was last read (INT64_MIN: not since
// the anchor). The wall only moves on, so this is a lower bound of it.
int64_t g_wall_seen_ns = INT64_MIN;
// Host time by which the sleeping clock pumps the display next.
int64_t g_next_pump_host_ns = INT64_MIN;
RealTimeStats g_stats;

int64_t ReadWall() {
  g_wall_seen_ns = HostSteadyNs() - State().clock.wall_epoch_ns;
  return g_wall_seen_ns;
}

// False when a stop signal cut the sleep short.
bool SleepUntilHost(int64_t host) {
  timespec ts{};
  ts.tv_sec = time_t(host / 1'000'000'000);
  ts.tv_nsec = long(host % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    if (StopSignal() != 0) return false;
  }
  return true;
}

// True when virtual time t is more than the slack ahead of the wall. The
// wall is read only when the last reading cannot tell.
bool TooFarAhead(int64_t t) {
  if (g_wall_seen_ns != INT64_MIN && t - g_wall_seen_ns <= kSlackNs) return false;
  return t - ReadWall() > kSlackNs;
}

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
  ++g_stats.sleeps;
  for (;;) {
    if (HostSteadyNs() >= g_next_pump_host_ns) {
      ++g_stats.pumps;
      DisplayPump();
      g_next_pump_host_ns = HostSteadyNs() + kPumpEveryNs;
    }
    if (host <= g_next_pump_host_ns) break;
    if (!SleepUntilHost(g_next_pump_host_ns)) return;
  }
  if (SleepUntilHost(host)) g_wall_seen_ns = t;
}

void PaceRetrace(int64_t at) {
  if (DisplayPacesFrames() && at - ReadWall() > 0) SleepUntilVirtual(at);
}

void SleepBeforeEvent(int64_t t) {
  if (TooFarAhead(t)) SleepUntilVirtual(t);
}

void PaceToWall(bool exact) {
  ClockState& c = State().clock;
  if (!exact && c.now_ns < g_next_check_ns) return;
  const int64_t wall = ReadWall();
  if (c.now_ns < wall) c.now_ns = wall;  // the host fell behind: catch up, events follow in order
  g_next_check_ns = c.now_ns + kCheckEveryNs;
  if (c.now_ns - wall > (exact ? 0 : kSlackNs)) {
    SleepUntilVirtual(c.now_ns);
  }
}

int64_t NextWallCheckNs() {
  return g_next_check_ns;
}

void AnchorWallClock() {
  ClockState& c = State().clock;
  c.wall_epoch_ns = HostSteadyNs() - c.now_ns;
  g_next_check_ns = INT64_MIN;
  g_wall_seen_ns = INT64_MIN;
}

RealTimeStats RealTimeStatsForTest() {
  return g_stats;
}

void ResetRealTimeProcessState() {
  g_next_check_ns = INT64_MIN;
  g_wall_seen_ns = INT64_MIN;
  g_next_pump_host_ns = INT64_MIN;
  g_stats = RealTimeStats{};
}

}  // namespace machine
