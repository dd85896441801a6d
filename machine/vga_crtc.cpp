// CRT controller (3D4h index, 3D5h data). Bit 7 of register 11h protects
// registers 00h..07h, except bit 4 of 07h (line compare bit 8).
#include "machine/vga_internal.h"

namespace machine {
namespace {

// Registers that only move the picture or the cursor: writing them leaves the
// timing as it is (they are written every frame by page flips).
bool AffectsTiming(uint8_t index) {
  return !(index >= 0x0A && index <= 0x0F) && index != 0x13 && index != 0x14 && index != 0x18;
}

}  // namespace

void CrtcWrite(uint16_t port, uint8_t value) {
  VgaState& v = Vga();
  if (port == 0x3D4) {
    v.crtc_index = value & 0x1F;
    return;
  }
  const uint8_t i = v.crtc_index;
  if (i > 0x18) return;  // no register there
  const bool protect = (v.crtc[0x11] & 0x80) != 0;
  if (protect && i <= 0x07) {
    if (i != 0x07) return;
    v.crtc[0x07] = uint8_t((v.crtc[0x07] & ~0x10) | (value & 0x10));
    return;
  }
  v.crtc[i] = value;
  if (AffectsTiming(i)) VgaRetime();
}

uint8_t CrtcRead(uint16_t port) {
  const VgaState& v = Vga();
  if (port == 0x3D4) return v.crtc_index;
  return v.crtc_index <= 0x18 ? v.crtc[v.crtc_index] : 0xFF;
}

}  // namespace machine
