// ENVIRMAP part. The picture is never shown as it stands: each pixel is
// multiplied by a light value 0..63 and the low byte of the product is the
// texel. So the picture holds only the levels 1, 2 and 3 (wavy bands and a
// lattice of bright lines), every product stays within 0..189, and palette
// entries 0..189 are one brightness ramp: a texel is as bright as level
// times light. Entries 195..241 colour the background, a spiral swirl in
// the middle of streaky marble.
#include <algorithm>
#include <cmath>

#include "assets/lib/pictures.h"

namespace assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

Palette6 EnvMapPalette() {
  Palette6 pal = BlackPalette();
  SetGradient(pal, 0, kEnvRampLast,
              {{0, 0, 0}, {3, 7, 26}, {12, 28, 48}, {36, 52, 62}, {63, 63, 63}});
  SetGradient(pal, kEnvRampLast + 1, kEnvBackFirst - 1, {{63, 63, 63}});
  SetGradient(pal, kEnvBackFirst, kEnvBackLast,
              {{3, 0, 7}, {18, 3, 24}, {38, 10, 26}, {56, 30, 12}, {63, 56, 36}, {63, 63, 56}});
  return pal;
}

uint8_t EnvLevel(int x, int y) {
  const double warp = 14.0 * FractalNoise(x, y, 40, 3, 41);
  const double band = std::sin((y + warp) * 2 * kPi / 28.0 + 0.6 * std::sin(x / 23.0));
  const bool line = ((x + 8) % 32) < 2 || ((y + int(warp)) % 32) < 2;
  if (line) return 3;
  return band > 0.35 ? 3 : band > -0.35 ? 2 : 1;
}

double SwirlField(int x, int y) {
  const double dx = x - 158.0, dy = (y - 98.0) * 1.15;
  const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
  // Three arms winding outwards.
  const double swirl = 0.5 + 0.5 * std::sin(3 * a - r / 6.5);
  const double turb = FractalNoise(x, y, 48, 5, 77);
  const double marble = 0.5 + 0.5 * std::sin(x * 0.045 + y * 0.11 + 9.0 * turb);
  const double streak = FractalNoise(x * 0.25, y * 3.0, 32, 3, 91);
  const double w = std::exp(-std::pow(r / 75.0, 2));
  return w * swirl + (1 - w) * (0.7 * marble + 0.3 * streak) + 0.1 * w * (1 - r / 75.0);
}

}  // namespace

PalettedPicture MakeEnvMapTexture() {
  PalettedPicture out{BlankPicture(320, 200, 0), EnvMapPalette()};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) out.picture.At(x, y) = EnvLevel(x, y);
  }
  return out;
}

IndexedPicture MakeEnvMapBackground() {
  IndexedPicture p = BlankPicture(320, 200, 0);
  std::vector<double> field(p.pixels.size());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) field[size_t(y) * 320 + size_t(x)] = SwirlField(x, y);
  }
  p.pixels = Quantise(field, kEnvBackFirst, kEnvBackLast);
  RequireExactly(p.pixels, kEnvBackFirst, kEnvBackLast, "EnvMapBackground");
  return p;
}

}  // namespace assets
