// Fixed-point sine and cosine tables (8.8) of 2^Bits steps a turn, on the
// caller's heap.
#include <cmath>
#include <numbers>

#include "render3d/render3d.h"
#include "runtime/heap.h"

uint16_t AngleMask = 0;
int16_t* SinTab = nullptr;
int16_t* CosTab = nullptr;

namespace {

// 256 times the value, rounded to the nearest integer with halves away from
// zero (std::round's rule).
int16_t Fixed88(double value) {
  return int16_t(std::round(value * 256.0));
}

}  // namespace

void InitSinCos(uint8_t bits) {
  if (bits == 0) bits = 1;
  if (bits > 14) bits = 14;
  const uint32_t n = 1u << bits;
  AngleMask = uint16_t(n - 1);
  // Both requests come first (a failing one is run-time error 203); the
  // tables belong to the caller's heap and go with its release.
  SinTab = runtime::As<int16_t>(runtime::GetMem(2 * n));
  CosTab = runtime::As<int16_t>(runtime::GetMem(2 * n));
  const double half = double(n) / 2.0;
  for (uint32_t i = 0; i < n; ++i) {
    const double angle = double(i) * std::numbers::pi / half;
    SinTab[i] = Fixed88(std::sin(angle));
    CosTab[i] = Fixed88(std::cos(angle));
  }
}
