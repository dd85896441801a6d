// The palette writers: linear ramps, stored tables and the light-map palette.
#include <cmath>

#include "machine/ports.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"

namespace {

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

// acc div 256 with the division truncating, as a byte (the low 8 bits).
uint8_t RampLevel(int32_t acc) {
  return uint8_t(uint32_t(acc / 256));
}

}  // namespace

void SetPaletteRamp(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2,
                    uint8_t first, uint8_t last) {
  if (first > last) return;
  const int32_t n = int32_t(last) - first + 1;
  // The + 1 is part of the rule: a rising ramp ends at or just below its end
  // colour, a falling one stops short of it.
  const int32_t step_r = ((int32_t(r2) - r1 + 1) * 256) / n;
  const int32_t step_g = ((int32_t(g2) - g1 + 1) * 256) / n;
  const int32_t step_b = ((int32_t(b2) - b1 + 1) * 256) / n;
  int32_t acc_r = int32_t(r1) * 256, acc_g = int32_t(g1) * 256, acc_b = int32_t(b1) * 256;
  for (int32_t i = first; i <= last; ++i) {
    machine::Out8(kDacWriteIndex, uint8_t(i));
    machine::Out8(kDacData, RampLevel(acc_r));
    machine::Out8(kDacData, RampLevel(acc_g));
    machine::Out8(kDacData, RampLevel(acc_b));
    acc_r += step_r;
    acc_g += step_g;
    acc_b += step_b;
  }
}

void SetStoredPalette(const uint8_t* table) {
  machine::Out8(kDacWriteIndex, 0);
  for (int i = 0; i < 768; ++i) machine::Out8(kDacData, table[i]);
}

void SetLightMapPalette() {
  for (int i = 1; i <= 255; ++i) {
    // i = 1..3 give (0 - 1) as a byte, 255, which the colour register takes
    // as 63 (it keeps 6 bits).
    const uint8_t r = uint8_t((i >> 2) - 1 + 256);
    const double f = double(i) / 255.0;
    const auto g = uint8_t(std::lround(63.0 * f * f));
    const auto b = uint8_t(std::lround(63.0 * std::sqrt(f)));
    SetColor(uint8_t(i), r, g, b);
  }
  SetPaletteRamp(0, 0, 12, 0, 0, 32, 1, 49);
  SetPaletteRamp(0, 0, 32, 32, 32, 48, 50, 63);
}
