// The whole machine as one plain struct: memory, VGA, timer, clock, song and
// keyboard. It can live in a shared file mapping, so that programs started one
// after another (or the front end beside them) run on one machine: the song
// goes on, the clock is one clock, the last picture stays.
#pragma once
#include <cstdint>

#include "machine/clock.h"
#include "machine/display_shared.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/song.h"
#include "machine/timer.h"
#include "machine/vga_state.h"

namespace machine {

constexpr uint64_t kStateMagic = 0x31454E4948434D56ull;  // "VMCHINE1"
// The layout of MachineState as this build reads it. A machine file of another
// size is refused by its size alone; bump this whenever a field changes its
// meaning, unit or encoding while the size stays the same (a field reused or
// reordered, a counter's unit changed), so that an older file is refused
// rather than misread.
constexpr uint32_t kStateLayoutVersion = 1;

struct MachineState {
  uint64_t magic;
  uint32_t size;
  uint32_t layout_version;
  uint32_t booted;        // BIOS initialisation done
  uint32_t attach_count;  // processes that have attached, this one included
  uint8_t mem[kMemorySize];
  ClockState clock;
  PitState pit;
  SongState song;
  KeyboardState kbd;
  VgaState vga;
  DisplayShared display;
};

namespace detail {
extern MachineState* g_state;
MachineState& BootAndGetState();
}  // namespace detail
// The machine this process runs on (booted on first use). Inline: every
// machine access goes through it.
inline MachineState& State() {
  return detail::g_state ? *detail::g_state : detail::BootAndGetState();
}

// Attach to the machine named by VPC_MACHINE (created and booted when new) or
// make a private one, then run the BIOS start-up if the machine is new: vector
// table, BIOS data area, text mode 03h, timer at 18.2 Hz, song at its start.
void Boot();
// Lets the program a forked child is about to exec share this process's hold
// on the machine file (call it in the child, between fork and exec): the
// hold's descriptor stays open across the exec, and the environment already
// names it (kHoldVariable).
void KeepHoldAcrossExec();
// The environment variable that names the hold to the programs a run starts;
// set by the machine when it attaches to a file.
constexpr char kHoldVariable[] = "PRESENT_MACHINE_HOLD";

// For tests: a fresh private machine, booted, with the given configuration.
// When cfg names a machine file, that file is the machine, initialised
// afresh (so that a test can look at it from another process).
void BootForTest(const struct Config& cfg);
// For tests: attach to cfg.machine_file as Boot does (keeping an existing
// machine), with the given configuration.
void AttachForTest(const struct Config& cfg);

}  // namespace machine
