// Virtual time, the cost table and event delivery.
#include "machine/clock.h"

#include <algorithm>
#include <climits>

#include "machine/clock_internal.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/song.h"
#include "machine/state.h"
#include "machine/stop.h"
#include "machine/timer.h"
#include "machine/vga.h"

namespace machine {
namespace {

constexpr int64_t kDefaultCostNs[size_t(Cost::kCount)] = {
    1000,     // port I/O: one ISA bus cycle of a slow 8-bit device
    300,      // video byte
    300,      // video word (a 16-bit ISA VGA moves a word in one transfer)
    600,      // video dword: two bus transfers
    100,      // shared read: an ordinary memory read
    1000000,  // BIOS mode set
    200000,   // DOS file open, close, seek or size
    1000,     // one byte read from a DOS file
    6000,     // Random: a 32-bit multiply made of 16-bit ones, and the call
};
constexpr const char* kCostNames[size_t(Cost::kCount)] = {
    "PORT_IO",  "VIDEO_BYTE", "VIDEO_WORD", "VIDEO_DWORD", "SHARED_READ",
    "MODE_SET", "FILE_OP",    "FILE_BYTE",  "RANDOM",
};

int64_t g_cost_ns[size_t(Cost::kCount)] = {
    kDefaultCostNs[0], kDefaultCostNs[1], kDefaultCostNs[2], kDefaultCostNs[3], kDefaultCostNs[4],
    kDefaultCostNs[5], kDefaultCostNs[6], kDefaultCostNs[7], kDefaultCostNs[8],
};

// Each process paces by its own configuration: a viewer attached in real
// time does not change how a deterministic program beside it runs.
ClockMode g_mode = ClockMode::kDeterministic;

// Poll is not re-entered: a handler that touches a port while Poll runs it
// only advances time; the outer loop then delivers what became due.
bool g_in_poll = false;

enum class Source { kNone, kPit, kSong, kVga, kKeyboard };

// The earliest pending event; on equal times the order below decides, so a
// run is the same every time.
Source NextSource(int64_t& at) {
  Source which = Source::kNone;
  at = INT64_MAX;
  auto consider = [&](Source s, int64_t t) {
    if (t < at) at = t, which = s;
  };
  if (PitIrqDeliverable()) consider(Source::kPit, PitNextIrqNs());
  consider(Source::kSong, SongNextChangeNs());
  consider(Source::kVga, VgaNextEventNs());
  consider(Source::kKeyboard, KeyboardNextEventNs());
  return which;
}

void RunSource(Source s) {
  switch (s) {
    case Source::kPit:
      PitRunDue();
      break;
    case Source::kSong:
      SongRunDue();
      CatchUpAfterRow();
      break;
    case Source::kVga:
      VgaRunDue();
      break;
    case Source::kKeyboard:
      KeyboardRunDue();
      break;
    case Source::kNone:
      break;
  }
}

void DeliverDue() {
  ClockState& c = State().clock;
  for (;;) {
    int64_t at = 0;
    Source s = NextSource(at);
    if (s == Source::kNone || at > c.now_ns) return;
    RunSource(s);
  }
}

}  // namespace

const char* CostName(Cost c) {
  return kCostNames[size_t(c)];
}
int64_t CostNs(Cost c) {
  return g_cost_ns[size_t(c)];
}
void SetCostNs(Cost c, int64_t ns) {
  g_cost_ns[size_t(c)] = ns;
}
int64_t DefaultCostNs(Cost c) {
  return kDefaultCostNs[size_t(c)];
}

int64_t NowNs() {
  return State().clock.now_ns;
}
ClockMode Mode() {
  return g_mode;
}
void SetProcessClockMode(ClockMode mode) {
  g_mode = mode;
}
bool InPoll() {
  return g_in_poll;
}

void AdvanceTo(int64_t t) {
  ClockState& c = State().clock;
  c.now_ns = std::max(c.now_ns, t);
}

void Charge(Cost c, uint32_t n) {
  State().clock.now_ns += CostNs(c) * int64_t(n);
  Poll();
}

void Poll() {
  if (g_in_poll) return;
  // A stop signal ends the program here, between two of its machine
  // accesses, never inside a handler that is being delivered.
  if (StopSignal() != 0) [[unlikely]]
    TakeStop();
  g_in_poll = true;
  if (Mode() == ClockMode::kRealTime) PaceToWall(false);
  DeliverDue();
  g_in_poll = false;
}

int64_t NextEventNs() {
  int64_t at = 0;
  NextSource(at);
  return at;
}

void WaitNs(int64_t ns) {
  if (ns <= 0) {
    Poll();
    return;
  }
  const int64_t target = NowNs() + ns;
  if (g_in_poll) {  // a handler's wait: time passes, delivery is the outer loop's
    AdvanceTo(target);
    return;
  }
  for (;;) {
    int64_t next = NextEventNs();
    // next <= now would mean a source that did not move past its event;
    // leave rather than loop on it.
    if (next > target || next <= NowNs()) break;
    MoveToEvent(next);
  }
  MoveToEvent(target);
}

int64_t NextPollWorkNs() {
  if (g_in_poll) return INT64_MAX;
  const int64_t next = NextEventNs();
  if (Mode() != ClockMode::kRealTime) return next;
  return std::min(next, NextWallCheckNs());
}

void MoveToEvent(int64_t t) {
  if (Mode() == ClockMode::kRealTime) SleepBeforeEvent(t);
  AdvanceTo(t);
  Poll();
}

}  // namespace machine
