// The register and memory accesses the planar VGA operations share.
#pragma once
#include <cstdint>

#include "machine/ports.h"
#include "machine/video_memory.h"
#include "opening/planar_vga.h"

namespace planar_io {

constexpr uint16_t kSeqIndex = 0x3C4;
constexpr uint16_t kSeqData = 0x3C5;
constexpr uint16_t kGcIndex = 0x3CE;

// Map Mask as one 16-bit output (index 02h low, value high).
inline void MapMask16(uint8_t planes) {
  machine::Out16(kSeqIndex, uint16_t(0x02 | planes << 8));
}
// Selects the Map Mask once, for the operations that change it many times...
inline void SelectMapMask() {
  machine::Out8(kSeqIndex, 0x02);
}
// ...which then write only the data port.
inline void MapMask(uint8_t planes) {
  machine::Out8(kSeqData, planes);
}

// Byte offset of (x, y) on the active page, in 16 bits.
inline uint16_t PageAddress(uint16_t x, uint16_t y) {
  return uint16_t(PlanarVga.ActivePageBase.off + uint32_t(y) * PlanarVga.BytesPerRow + x / 4);
}

inline void Store(uint16_t off, uint8_t value) {
  machine::VideoWrite8(kPlanarSeg, off, value);
}

}  // namespace planar_io
