// PHONG's two display settings on top of mode 13h: one scan line per memory
// row, and the 480-line sync polarities.
#include "machine/ports.h"
#include "render3d/render3d.h"

void DisableScanDoubling() {
  // Maximum scan line := 00h: the 200 rows fill the upper half of the 400
  // lines mode 13h's timing shows.
  machine::Out8(0x3D4, 0x09);
  machine::Out8(0x3D5, 0x00);
}

void Set480LineSync() {
  // Mode 13h's 63h with bit 7 set: negative vertical sync as well as
  // horizontal; clock, I/O addresses and memory enable unchanged.
  machine::Out8(0x3C2, 0xE3);
}
