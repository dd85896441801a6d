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
// Moves to the time of an event and delivers it (sleeping first in real-time
// mode until the wall clock reaches it).
void MoveToEvent(int64_t t);

// Real-time mode (clock_realtime.cpp).
int64_t HostSteadyNs();
// Sleeps while virtual time is ahead of the wall by more than the slack (or
// at all when exact), and jumps virtual time to the wall when it is behind.
void PaceToWall(bool exact);
// Sleeps until the wall clock reaches virtual time t.
void SleepUntilVirtual(int64_t t);
// Anchors virtual now to the wall clock now.
void AnchorWallClock();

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
