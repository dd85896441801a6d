// CPU access to video memory. The graphics controller's memory map selects
// the host window; the sequencer's memory mode selects chain-4, odd/even or
// planar addressing; writes pass the graphics controller's write modes, set/
// reset, rotate, function and Bit Mask against the latches, under the Map
// Mask; reads load the latches and return the Read Map Select plane (read
// mode 0) or the colour compare (read mode 1). The block moves are in
// vga_block.cpp.
#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "machine/vga_internal.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

// The half-open range of VGA address space. An address inside it but outside the mapped window
// never reaches Memory(): writes there are dropped and reads give FFh.
constexpr uint32_t kVgaFirst = 0xA0000;
constexpr uint32_t kVgaEnd = 0xC0000;

uint8_t Rotate(uint8_t value, int count) {
  // The & 7 makes the left shift 0 when count is 0, so the value comes back unchanged. Rotating
  // 81h right by 1 gives 40h | 80h = C0h.
  return uint8_t((value >> count) | (value << ((8 - count) & 7)));
}

uint8_t Alu(uint8_t data, uint8_t latch, int function) {
  switch (function) {
    case 1:
      return data & latch;
    case 2:
      return data | latch;
    case 3:
      return data ^ latch;
    default:
      return data;
  }
}

// The byte written to plane p for a CPU value.
uint8_t PlaneData(const VgaState& v, int p, uint8_t value) {
  const uint8_t* g = v.gc;
  const int rotate = g[0x03] & 7;
  const int function = (g[0x03] >> 3) & 3;
  const uint8_t latch = v.latch[p];
  const uint8_t set_reset = ((g[0x00] >> p) & 1) ? 0xFF : 0x00;
  uint8_t mask = g[0x08];
  uint8_t data = 0;
  switch (g[0x05] & 3) {
    case 0:
      data = ((g[0x01] >> p) & 1) ? set_reset : Rotate(value, rotate);
      break;
    case 1:
      // Write mode 1 returns before the function and the Bit Mask, so neither they nor the CPU
      // byte affect the result.
      return latch;
    case 2:
      data = ((value >> p) & 1) ? 0xFF : 0x00;
      break;
    default:
      // In write mode 3 the rotated CPU byte narrows the Bit Mask, and set/reset supplies the data
      // whatever register 01h enables.
      mask = uint8_t(mask & Rotate(value, rotate));
      data = set_reset;
      break;
  }
  data = Alu(data, latch, function);
  // Bits outside the mask come from the latch, not from the plane's present byte, so keeping them
  // needs an earlier read of the same address. Data FFh, latch 12h and mask F0h give F2h.
  return uint8_t((data & mask) | (latch & ~mask));
}

void WritePlanes(VgaState& v, uint8_t enable, uint16_t addr, uint8_t value) {
  const bool plain = VgaPlainWrites(v);
  for (int p = 0; p < 4; ++p) {
    if (!((enable >> p) & 1)) continue;
    v.planes[p][addr] = plain ? value : PlaneData(v, p, value);
  }
}

void WriteVga(VgaState& v, uint16_t o, uint8_t value) {
  const uint8_t map_mask = v.seq[0x02] & 0x0F;
  const uint8_t mem_mode = v.seq[0x04];
  if (mem_mode & 0x08) {  // chain-4
    // The low two offset bits pick the plane and are cleared in the address: offset 5 goes to
    // plane 1 at address 4, if the Map Mask enables that plane. ReadVga must use the same mapping.
    WritePlanes(v, uint8_t(map_mask & (1 << (o & 3))), uint16_t(o & 0xFFFC), value);
  } else if (!(mem_mode & 0x04)) {  // odd/even
    // Even offsets reach planes 0 and 2, odd ones planes 1 and 3: offset 3 is stored at address 2
    // of planes 1 and 3.
    const uint8_t parity = (o & 1) ? 0x0A : 0x05;
    WritePlanes(v, uint8_t(map_mask & parity), uint16_t(o & 0xFFFE), value);
  } else {
    WritePlanes(v, map_mask, o, value);
  }
}

uint8_t ColourCompare(const VgaState& v) {
  const uint8_t care = v.gc[0x07] & 0x0F;
  const uint8_t colour = v.gc[0x02];
  uint8_t differs = 0;
  for (int p = 0; p < 4; ++p) {
    if (!((care >> p) & 1)) continue;
    const uint8_t want = ((colour >> p) & 1) ? 0xFF : 0x00;
    // A bit set here marks a pixel that differs in at least one compared plane. With no plane
    // compared, the result is FFh.
    differs |= uint8_t(v.latch[p] ^ want);
  }
  return uint8_t(~differs);
}

uint8_t ReadVga(VgaState& v, uint16_t o) {
  const uint8_t mem_mode = v.seq[0x04];
  uint16_t addr = o;
  int plane = v.gc[0x04] & 3;
  if (mem_mode & 0x08) {
    addr = uint16_t(o & 0xFFFC);
    plane = o & 3;
  } else if (!(mem_mode & 0x04)) {
    addr = uint16_t(o & 0xFFFE);
    // Bit 1 of Read Map Select picks the plane pair, and the offset's low bit picks the plane
    // within it.
    plane = (plane & 2) | (o & 1);
  }
  // All four latches load in either read mode, since later writes may use them; a read therefore
  // changes state.
  for (int p = 0; p < 4; ++p) v.latch[p] = v.planes[p][addr];
  if (v.gc[0x05] & 0x08) return ColourCompare(v);
  return v.latch[plane];
}

void Store(uint16_t seg, uint16_t off, uint32_t value, uint32_t unit, Cost cost) {
  // Time is charged before the bytes are stored, so an event delivered by the charge sees the
  // planes without this transfer.
  Charge(cost);
  NoteActivity();
  uint8_t bytes[4];
  for (uint32_t i = 0; i < unit; ++i) bytes[i] = uint8_t(value >> (8 * i));
  // Bytes go low first, each with its own plane selection and window check. The offset wraps
  // within the segment: a word at FFFFh puts its high byte at 0000h.
  for (uint32_t i = 0; i < unit; ++i) VgaCpuWrite(Linear(FarPtr{seg, uint16_t(off + i)}), bytes[i]);
}

}  // namespace

VgaWindow VgaHostWindow(const VgaState& v) {
  switch ((v.gc[0x06] >> 2) & 3) {
    case 0:
      // Offsets are cut to 16 bits, so the upper 64 KiB of this window reaches the same plane
      // bytes as the lower.
      return {0xA0000, 0x20000};
    case 1:
      return {0xA0000, 0x10000};
    case 2:
      return {0xB0000, 0x8000};
    default:
      return {0xB8000, 0x8000};
  }
}

bool VgaPlainWrites(const VgaState& v) {
  const uint8_t* g = v.gc;
  // Register 03h must be wholly zero; a stray upper bit merely sends writes through PlaneData,
  // with the same result.
  return (g[0x05] & 3) == 0 && (g[0x01] & 0x0F) == 0 && g[0x03] == 0 && g[0x08] == 0xFF;
}

bool VgaLatchWrites(const VgaState& v) {
  return (v.gc[0x05] & 3) == 1 || v.gc[0x08] == 0;
}

void VgaCpuWrite(uint32_t linear, uint8_t value) {
  VgaState& v = Vga();
  const VgaWindow w = VgaHostWindow(v);
  if (linear >= w.base && linear < w.base + w.size) {
    WriteVga(v, uint16_t(linear - w.base), value);
  } else if (linear < kVgaFirst || linear >= kVgaEnd) {
    if (linear < kMemorySize) Memory()[linear] = value;
  }
}

uint8_t VgaCpuRead(uint32_t linear) {
  VgaState& v = Vga();
  const VgaWindow w = VgaHostWindow(v);
  if (linear >= w.base && linear < w.base + w.size) return ReadVga(v, uint16_t(linear - w.base));
  if (linear < kVgaFirst || linear >= kVgaEnd)
    return linear < kMemorySize ? Memory()[linear] : 0xFF;
  return 0xFF;  // VGA address space outside the mapped window
}

void VideoWrite8(uint16_t seg, uint16_t off, uint8_t value) {
  Store(seg, off, value, 1, Cost::kVideoByte);
}
void VideoWrite16(uint16_t seg, uint16_t off, uint16_t value) {
  Store(seg, off, value, 2, Cost::kVideoWord);
}
void VideoWrite32(uint16_t seg, uint16_t off, uint32_t value) {
  Store(seg, off, value, 4, Cost::kVideoDword);
}

uint8_t VideoRead8(uint16_t seg, uint16_t off) {
  Charge(Cost::kVideoByte);
  NoteActivity();
  return VgaCpuRead(Linear(FarPtr{seg, off}));
}

}  // namespace machine
