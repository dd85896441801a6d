// Sequencer (3C4h index, 3C5h data): reset, clocking mode, Map Mask,
// character map select, memory mode.
#include "machine/vga_internal.h"

namespace machine {

void SequencerWrite(uint16_t port, uint8_t value) {
  VgaState& v = Vga();
  if (port == 0x3C4) {
    v.seq_index = value & 0x07;
    return;
  }
  v.seq[v.seq_index] = value;
  // Clocking mode (dot width, clock halving, screen off) sets the line length.
  if (v.seq_index == 0x01) VgaRetime();
}

uint8_t SequencerRead(uint16_t port) {
  const VgaState& v = Vga();
  return port == 0x3C4 ? v.seq_index : v.seq[v.seq_index];
}

}  // namespace machine
