// Catching up: a process attached while the song is still before the
// configured position (VPC_CATCH_UP_TO) runs the deterministic clock with the
// display sinks quiet, and switches to its configured clock when the song
// reaches the position. What the programs compute does not depend on it, so
// the frames from the position on are those of a run that showed everything.
#include "machine/clock_internal.h"
#include "machine/config.h"
#include "machine/song.h"
#include "machine/state.h"

namespace machine {
namespace {

bool g_catching_up = false;
uint32_t g_target_row = 0;
ClockMode g_configured = ClockMode::kRealTime;

// Rows from 0:0 to where the song stands, counted on past a wrap: once the
// song has passed the position it stays past it.
uint64_t SongRowFromZero() {
  const SongState& s = State().song;
  return uint64_t(s.start_order) * kRowsPerOrder + s.start_row + s.rows_done;
}

void SetClockMode(ClockMode mode) {
  SetProcessClockMode(mode);
  State().clock.mode = uint8_t(mode);
}

}  // namespace

void BeginCatchUp(const Config& cfg) {
  g_configured = cfg.clock;
  g_target_row = uint32_t(cfg.catch_up_order) * kRowsPerOrder + cfg.catch_up_row;
  g_catching_up = cfg.catch_up && SongRowFromZero() < g_target_row;
  if (g_catching_up) SetClockMode(ClockMode::kDeterministic);
}

void CatchUpAfterRow() {
  if (!g_catching_up || SongRowFromZero() < g_target_row) return;
  g_catching_up = false;
  SetClockMode(g_configured);
  // The wall clock starts here: from now on the show is paced from the
  // position on, not from the start of the song.
  if (g_configured == ClockMode::kRealTime) AnchorWallClock();
}

bool CatchingUp() {
  return g_catching_up;
}

}  // namespace machine
