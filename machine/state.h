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

struct MachineState {
  uint64_t magic;
  uint32_t size;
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
// For tests: a fresh private machine, booted, with the given configuration.
// When cfg names a machine file, that file is the machine, initialised
// afresh (so that a test can look at it from another process).
void BootForTest(const struct Config& cfg);
// For tests: attach to cfg.machine_file as Boot does (keeping an existing
// machine), with the given configuration.
void AttachForTest(const struct Config& cfg);

}  // namespace machine
