// What the machine's own units share about the clock, beyond clock.h.
#pragma once
#include <cstdint>

#include "machine/clock.h"

namespace machine {

struct Config;

int64_t DefaultCostNs(Cost c);
// The mode this process runs its clock in (from its configuration).
void SetProcessClockMode(ClockMode mode);
// True while Poll delivers events (handlers run inside it).
bool InPoll();
// Moves virtual time forward to t (never backwards).
void AdvanceTo(int64_t t);
// Moves to the time of an event and delivers it (in real-time mode sleeping
// first until the wall clock reaches it, when it is further ahead than the
// pacing's slack).
void MoveToEvent(int64_t t);
// The earliest virtual time at which a poll point has work to do: an event
// falls due, or (real time) the wall clock is to be read; INT64_MAX inside a
// handler, where polls do nothing. A block move whose poll points all come
// before it can charge them at once.
int64_t NextPollWorkNs();

// Real-time mode (clock_realtime.cpp).
// Sleeps while virtual time is ahead of the wall by more than the slack (or
// at all when exact), and jumps virtual time to the wall when it is behind.
void PaceToWall(bool exact);
// Sleeps until the wall clock reaches virtual time t, pumping the display
// at least every 50 ms of it.
void SleepUntilVirtual(int64_t t);
// Before the clock moves to an event at t: sleeps until t only when t is
// further ahead of the wall than the slack, so that a wait made of many short
// steps (a status bit that flips every few microseconds) sleeps about once
// per slack, not once per step.
void SleepBeforeEvent(int64_t t);
// At a vertical retrace at t, before its picture goes to the sinks: when
// someone watches (a window, or the front end's through the shared display),
// sleeps until the wall clock reaches t, so each picture is shown at its own
// time and the pictures come evenly, one wake-up a frame.
void PaceRetrace(int64_t t);
// Virtual time at which the pacing reads the wall clock next.
int64_t NextWallCheckNs();
// Anchors virtual now to the wall clock now.
void AnchorWallClock();
void ResetRealTimeProcessState();
// What the real-time clock did in this process since its last boot.
struct RealTimeStats {
  uint64_t sleeps;  // calls of SleepUntilVirtual
  uint64_t pumps;   // display pumps made while sleeping
};
RealTimeStats RealTimeStatsForTest();

// Per-process clock state that does not live in the machine (idle detection,
// the last wall check); cleared at every boot.
void ResetClockProcessState();

// Catching up (clock_catchup.cpp). At attach: while the song is before
// cfg's catch-up position this process runs the deterministic clock.
void BeginCatchUp(const Config& cfg);
// After each song row: at the position, the configured clock takes over.
void CatchUpAfterRow();

// Timer: an IRQ0 can be delivered now (interrupt flag and mask allow it).
bool PitIrqDeliverable();

}  // namespace machine
