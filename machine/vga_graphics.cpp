// Graphics controller (3CEh index, 3CFh data): set/reset, colour compare,
// rotate and function, Read Map Select, mode, memory map, Bit Mask. The
// registers act on CPU access (vga_memory.cpp).
#include "machine/vga_internal.h"

namespace machine {

void GraphicsWrite(uint16_t port, uint8_t value) {
  VgaState& v = Vga();
  if (port == 0x3CE) {
    v.gc_index = value & 0x0F;
    return;
  }
  if (v.gc_index <= 0x08) v.gc[v.gc_index] = value;
}

uint8_t GraphicsRead(uint16_t port) {
  const VgaState& v = Vga();
  if (port == 0x3CE) return v.gc_index;
  return v.gc_index <= 0x08 ? v.gc[v.gc_index] : 0xFF;
}

}  // namespace machine
