// MusicSync: runs a part's tick procedure from the reprogrammed timer at a
// chosen rate while the previous interrupt 1Ch handler keeps its 18.2 Hz, puts
// both back, and reads the music position the player publishes.
#pragma once
#include <cstdint>

using TickProc = void (*)();

void StartTimer(TickProc callback, uint16_t hz);
void StopTimer();
void GetMusicPos(uint16_t& order, uint16_t& row);
void MusicSyncInit();
