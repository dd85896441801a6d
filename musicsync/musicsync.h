// MusicSync: runs a part's tick procedure from the reprogrammed timer at a
// chosen rate while the previous interrupt 1Ch handler keeps its 18.2 Hz, puts
// both back, and reads the music position the player publishes.
#pragma once
#include <cstdint>

#include "machine/memory.h"

using TickProc = void (*)();

void StartTimer(TickProc callback, uint16_t hz);
void StopTimer();
void GetMusicPos(uint16_t& order, uint16_t& row);
void MusicSyncInit();
// The interrupt 1Ch handler StartTimer installs; nothing calls it directly.
void TimerTick();

// The module's state, zero until the first StartTimer.
namespace musicsync {
extern TickProc TickCallback;
extern machine::FarPtr OldInt1C;
extern int32_t PitDivisor;
extern int32_t ChainAccumulator;
// TimerTick is on interrupt 1Ch and the timer runs at PitDivisor: what the
// exit hook undoes when the program ends.
extern bool Ticking;
}  // namespace musicsync
