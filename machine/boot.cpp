// Power-on of a new machine (the BIOS start-up) and attaching to one that
// runs already.
#include <cstdlib>

#include "machine/bios_video.h"
#include "machine/clock_internal.h"
#include "machine/config.h"
#include "machine/interrupts.h"
#include "machine/interrupts_internal.h"
#include "machine/keyboard.h"
#include "machine/ports.h"
#include "machine/song.h"
#include "machine/state.h"
#include "machine/state_internal.h"
#include "machine/timer.h"

namespace machine {
namespace {

// A later program more than this far from the wall clock belongs to another
// session (or another boot of the host): its clock is anchored anew rather
// than replaying or waiting out the gap.
constexpr int64_t kMaxResumeGapNs = 10'000'000'000;

void ApplyCosts(const Config& cfg) {
  for (size_t i = 0; i < size_t(Cost::kCount); ++i)
    SetCostNs(Cost(i), cfg.cost_set[i] ? cfg.cost_ns[i] : DefaultCostNs(Cost(i)));
}

void BiosStartup(const Config& cfg) {
  MachineState& m = State();
  m.clock.now_ns = 0;
  m.clock.mode = uint8_t(cfg.clock);
  AnchorWallClock();
  InitVectorTable();
  PitStartBiosRate();
  m.pit.pic_mask = 0xB8;  // timer, keyboard, cascade and diskette enabled
  SongStart(cfg.song_order, cfg.song_row, cfg.tempo_bpm, cfg.speed, cfg.song_factor_milli);
  m.kbd.last_scan_code = 0;
  m.kbd.schedule_next = 0;
  m.booted = 1;
  BiosSetMode(0x03);
}

void Resume(const Config& cfg) {
  ClockState& c = State().clock;
  const bool was_realtime = ClockMode(c.mode) == ClockMode::kRealTime;
  c.mode = uint8_t(cfg.clock);
  if (cfg.clock != ClockMode::kRealTime) return;
  const int64_t gap = HostSteadyNs() - c.wall_epoch_ns - c.now_ns;
  if (!was_realtime || gap > kMaxResumeGapNs || gap < -kMaxResumeGapNs) AnchorWallClock();
}

void StartMachine(const Config& cfg, bool fresh) {
  ApplyCosts(cfg);
  SetProcessClockMode(cfg.clock);
  ResetClockProcessState();
  ResetInterruptProcessState();
  ResetKeyboardProcessState();
  const bool is_new = AttachState(cfg.machine_file, fresh);
  MachineState& m = State();
  ++m.attach_count;
  SetCodeSegment(uint16_t(kFirstCodeSegment + m.attach_count % kCodeSegments));
  if (is_new)
    BiosStartup(cfg);
  else
    Resume(cfg);
  BeginCatchUp(cfg);
}

}  // namespace

void Boot() {
  if (Attached()) return;
  StartMachine(GetConfig(), false);
}

void BootForTest(const Config& cfg) {
  SetConfigForTest(cfg);
  SetPortTrace(false);
  DetachState();
  StartMachine(cfg, true);
}

void AttachForTest(const Config& cfg) {
  SetConfigForTest(cfg);
  SetPortTrace(false);
  DetachState();
  StartMachine(cfg, false);
}

}  // namespace machine
