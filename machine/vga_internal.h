// What the VGA's units share beyond vga.h: the per-unit port handlers, the
// timing hooks, CPU access without bus cost (for the BIOS) and the font.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "machine/vga_state.h"

namespace machine {

VgaState& Vga();

// Register units (one file each).
void SequencerWrite(uint16_t port, uint8_t value);
uint8_t SequencerRead(uint16_t port);
void CrtcWrite(uint16_t port, uint8_t value);
uint8_t CrtcRead(uint16_t port);
void GraphicsWrite(uint16_t port, uint8_t value);
uint8_t GraphicsRead(uint16_t port);
void AttributeWrite(uint8_t value);
uint8_t AttributeRead(uint16_t port);
void DacWrite(uint16_t port, uint8_t value);
uint8_t DacRead(uint16_t port);

// Timing: derive the CRT timing from the registers and move the retrace
// schedule onto it (after a write that may change it).
CrtTiming ComputeCrtTiming(const VgaState& v);
void VgaRetime();
// Restart the frame at the present time (the sequencer reset of a mode set).
void VgaRestartFrame();
// Input status register 1 (3DAh) at the present time; marks the status as
// polled.
uint8_t VgaReadInputStatus();
// Bits 0 and 3 of input status 1 at a time.
uint8_t VgaStatusAt(int64_t t);

// The host addresses of video memory under the graphics controller's memory
// map: base and size (the offset into the planes wraps at 64 KiB).
struct VgaWindow {
  uint32_t base, size;
};
VgaWindow VgaHostWindow(const VgaState& v);
// Writes that store the CPU byte unchanged in every enabled plane (write mode
// 0 without set/reset, rotation or function, Bit Mask FFh).
bool VgaPlainWrites(const VgaState& v);
// Writes that store the latches unchanged (write mode 1, or a Bit Mask of
// 00h in any other mode).
bool VgaLatchWrites(const VgaState& v);

// For tests: whether chain-4 block stores may use the processor's masked
// byte stores where it has them (the other way is taken otherwise).
void VgaAllowMaskedStores(bool allow);

// CPU access through the current memory map, without bus time: the BIOS
// uses it for its own drawing. The address is linear.
void VgaCpuWrite(uint32_t linear, uint8_t value);
uint8_t VgaCpuRead(uint32_t linear);

// The machine's 8x8 font, 8 bytes a character, top row first, bit 7 the
// leftmost pixel.
const uint8_t* BiosFont8x8();

// Standard register sets of the BIOS modes.
struct VgaModeRegs {
  uint8_t misc;
  uint8_t seq[5];
  uint8_t crtc[25];
  uint8_t gc[9];
  uint8_t attr[21];
};
// Null for a mode without a table.
const VgaModeRegs* StandardModeRegs(uint8_t mode);
// The BIOS's default colours: the 256-colour set for mode 13h, the 64
// EGA-compatible colours in registers 0..63 for the others.
void LoadDefaultDac(uint8_t mode);

// Eight bytes as a little-endian word (the scanout handles 8 pixels at once).
inline uint64_t GetLe64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

inline void PutLe64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

}  // namespace machine
