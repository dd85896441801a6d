// Attribute controller: one port (3C0h) for index and data in turn, kept
// apart by a flip-flop that a read of input status 1 (3DAh) puts back to
// index; 3C1h reads the selected register. Bit 5 of the index (palette
// address source) must be set for the picture to show.
#include "machine/vga_internal.h"

namespace machine {

void AttributeWrite(uint8_t value) {
  VgaState& v = Vga();
  if (v.attr_flipflop == 0) {
    v.attr_index = value & 0x3F;
    v.attr_flipflop = 1;
    return;
  }
  const uint8_t i = v.attr_index & 0x1F;
  if (i <= 0x14) v.attr[i] = value;
  v.attr_flipflop = 0;
}

uint8_t AttributeRead(uint16_t port) {
  const VgaState& v = Vga();
  if (port == 0x3C0) return v.attr_index;
  const uint8_t i = v.attr_index & 0x1F;
  return i <= 0x14 ? v.attr[i] : 0x00;
}

}  // namespace machine
