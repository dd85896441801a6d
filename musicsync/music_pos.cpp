// The music position the player keeps in the BIOS data area.
#include "musicsync/musicsync.h"

void GetMusicPos(uint16_t& order, uint16_t& row) {
  order = machine::ReadSharedByte(machine::FarPtr{machine::kBiosDataSeg, machine::kMusicOrderOfs});
  row = machine::ReadSharedByte(machine::FarPtr{machine::kBiosDataSeg, machine::kMusicRowOfs});
}
