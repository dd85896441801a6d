// The machine clock: one virtual time in nanoseconds, advanced by the cost of
// what the programs do (port and video-memory accesses, run-time services)
// and by waits. Deterministic mode never looks at the wall clock; real-time
// mode paces virtual time so it does not run ahead of the wall clock, and
// lets it jump forward when the host falls behind.
#pragma once
#include <cstdint>

namespace machine {

// The host's monotonic clock (not the machine's time): what real-time pacing
// and the waits for other processes measure by.
int64_t HostSteadyNs();
inline int64_t HostSteadyMs() {
  return HostSteadyNs() / 1'000'000;
}

enum class ClockMode : uint8_t { kDeterministic, kRealTime };

// The one cost table. Values are nanoseconds per unit; the defaults describe
// a period PC (ISA bus VGA) and each can be overridden from the environment.
enum class Cost : uint8_t {
  kPortIo,      // one IN or OUT
  kVideoByte,   // one 8-bit transfer to or from video memory
  kVideoWord,   // one 16-bit transfer
  kVideoDword,  // one 32-bit transfer
  kSharedRead,  // one read of a byte the music player writes
  kModeSet,     // a BIOS video mode set
  kFileOp,      // open, close, seek, size of a DOS file
  kFileByte,    // one byte read from a DOS file
  kRandom,      // one call of the run time's random number generator
  kCount
};
const char* CostName(Cost c);
int64_t CostNs(Cost c);
void SetCostNs(Cost c, int64_t ns);

// Kept in the shared machine state so that programs run one after another
// continue one clock.
struct ClockState {
  int64_t now_ns;
  int64_t wall_epoch_ns;  // real-time mode: host steady time of virtual 0
  uint8_t mode;           // ClockMode of the process that last attached
};

int64_t NowNs();
// The mode of this process (its VPC_CLOCK, or deterministic while it catches
// up).
ClockMode Mode();
// True while the song has not yet reached the catch-up position
// (VPC_CATCH_UP_TO): the display sinks stay quiet meanwhile.
bool CatchingUp();

// Advance virtual time by n units of a cost, then deliver due events.
void Charge(Cost c, uint32_t n = 1);
// Deliver every event (timer interrupt, song position, retrace, key) whose
// time has come. Called by every machine access.
void Poll();
// A machine operation that is not a poll: used by idle detection.
void NoteActivity();
// Idle detection for polled reads: when the same source keeps giving the same
// value with no other activity in between, the reader can only be waiting for
// the next event, so time moves straight to it (deterministic) or the process
// sleeps until it (real time).
void NotePolledRead(uint32_t source, uint32_t value);
// A timed wait (the run time's delay): time passes by ns, events on the way
// are delivered at their own times.
void WaitNs(int64_t ns);

// Sources of the next event; each unit reports the virtual time of its own
// next event (INT64_MAX when none).
int64_t NextEventNs();

}  // namespace machine
