// Test helpers for the VGA's tests: a fresh deterministic machine and the
// planar mode 1 register programme (320x400, unchained).
#pragma once
#include <cstdint>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/ports.h"
#include "machine/state.h"

namespace machine::vgatest {

inline void BootVgaTest() {
  Config cfg;
  cfg.clock = ClockMode::kDeterministic;
  cfg.display = DisplayKind::kNone;
  BootForTest(cfg);
}

inline void Crtc(uint8_t index, uint8_t value) {
  Out16(0x3D4, uint16_t(index | value << 8));
}

// Mode 13h, then unchained 320 wide x 400 lines, single scan, 80 bytes a row.
inline void SetUnchained320x400() {
  BiosSetMode(0x13);
  Out16(0x3C4, 0x0604);  // memory mode: chain-4 off, odd/even off
  Out16(0x3C4, 0x0100);  // synchronous reset
  Out8(0x3C2, 0x63);
  Out16(0x3C4, 0x0300);
  Out8(0x3D4, 0x11);
  Out8(0x3D5, uint8_t(In8(0x3D5) & 0x7F));
  const uint8_t wide[][2] = {{0x00, 0x5F}, {0x01, 0x4F}, {0x02, 0x50},
                             {0x03, 0x82}, {0x04, 0x54}, {0x05, 0x80}};
  for (auto& e : wide) Crtc(e[0], e[1]);
  const uint8_t tall[][2] = {{0x06, 0xBF}, {0x07, 0x1F}, {0x10, 0x9C}, {0x11, 0x8E},
                             {0x12, 0x8F}, {0x15, 0x96}, {0x16, 0xB9}};
  for (auto& e : tall) Crtc(e[0], e[1]);
  Crtc(0x09, 0x40);
  Crtc(0x14, 0x00);
  Crtc(0x17, 0xE3);
  Crtc(0x13, 40);
}

}  // namespace machine::vgatest
