// storus2 part: a dusky rippled backdrop, and an environment to reflect: a
// chequered ground plane below the horizon, a sky with clouds and a sun
// above it. The texture is sampled at (U, V) = (128 + 2.95 N.X,
// 128 - 2.95 N.Y): a normal facing up on the screen (N.Y < 0) reads rows
// below 128, so the sky lies in rows 128..199 (row 199, the zenith, also
// stands for rows 200..255) and the ground in rows 0..127.
#include <algorithm>
#include <cmath>

#include "assets/lib/pictures.h"

namespace assets {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kHorizon = 128;
constexpr double kSunU = 176, kSunV = 170, kSunRadius = 9, kGlowRadius = 26;

Palette6 StorusPalette() {
  Palette6 pal = BlackPalette();
  SetGradient(pal, kStorusBackFirst, kStorusBackLast,
              {{1, 1, 7}, {5, 4, 18}, {14, 7, 28}, {27, 14, 36}, {40, 26, 44}});
  // Sky: zenith first, horizon haze last.
  SetGradient(pal, kStorusSkyFirst, kStorusSkyLast,
              {{2, 6, 30}, {10, 24, 52}, {30, 44, 62}, {54, 60, 63}});
  // Ground: two chequer colours, each from near (dark) to far (hazy).
  constexpr int kHalf = (kStorusGroundLast - kStorusGroundFirst + 1) / 2;
  SetGradient(pal, kStorusGroundFirst, kStorusGroundFirst + kHalf - 1,
              {{8, 4, 2}, {26, 16, 8}, {44, 38, 34}});
  SetGradient(pal, kStorusGroundFirst + kHalf, kStorusGroundLast,
              {{2, 2, 6}, {10, 10, 20}, {36, 38, 44}});
  SetGradient(pal, kStorusSunFirst, kStorusSunLast,
              {{22, 36, 60}, {44, 54, 63}, {62, 63, 60}, {63, 63, 50}});
  return pal;
}

int Clamp(int v, int lo, int hi) {
  return std::max(lo, std::min(hi, v));
}

uint8_t SkyPixel(int u, int v) {
  const double sun = std::hypot(u - kSunU, (v - kSunV) * 1.2);
  if (sun < kGlowRadius) {
    const double glow =
        sun < kSunRadius ? 1.0 : 1.0 - (sun - kSunRadius) / (kGlowRadius - kSunRadius);
    const int n = kStorusSunLast - kStorusSunFirst;
    return uint8_t(kStorusSunFirst + Clamp(int(glow * glow * n), 0, n));
  }
  // 0 at the horizon, 1 at the zenith row.
  const double up = double(v - kHorizon) / double(199 - kHorizon);
  const double cloud = FractalNoise(u * 0.5, v * 1.6, 48, 4, 11);
  const double cover = std::max(0.0, cloud - 0.52) * 2.4 * (1.0 - 0.6 * up);
  const double t = std::clamp(1.0 - up * up * 0.9 - 0.1 * up + cover, 0.0, 1.0);
  const int n = kStorusSkyLast - kStorusSkyFirst;
  return uint8_t(kStorusSkyFirst + Clamp(int(t * n), 0, n));
}

uint8_t GroundPixel(int u, int v) {
  // A plane seen from above: rows near the horizon are far away.
  const double depth = 900.0 / double(kHorizon - v + 6);
  const double across = (u - 128) * depth / 60.0;
  const bool light = ((int(std::floor(across / 10)) + int(std::floor(depth / 10))) & 1) != 0;
  const double haze = std::clamp((depth - 7) / 140.0, 0.0, 1.0);
  const double grain = (FractalNoise(u, v, 16, 3, 23) - 0.5) * 0.15;
  const double t = std::clamp(0.25 + 0.75 * std::sqrt(haze) + grain, 0.0, 1.0);
  constexpr int kHalf = (kStorusGroundLast - kStorusGroundFirst + 1) / 2;
  return uint8_t(kStorusGroundFirst + (light ? 0 : kHalf) + Clamp(int(t * kHalf), 0, kHalf - 1));
}

}  // namespace

IndexedPicture MakeStorusBackground() {
  IndexedPicture p = BlankPicture(320, 200, 0);
  std::vector<double> field(p.pixels.size());
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double r1 = std::hypot(x - 60.0, y - 40.0), r2 = std::hypot(x - 270.0, y - 170.0);
      const double beam = std::exp(-std::pow((x * 0.55 - y + 10) / 70.0, 2));
      const double ripple = 0.18 * std::sin(r1 / 6.0) + 0.14 * std::sin(r2 / 8.0 + 1.0);
      const double mist = FractalNoise(x, y, 64, 4, 5);
      field[size_t(y) * 320 + size_t(x)] =
          0.9 * beam + ripple * (0.4 + beam) + 0.5 * mist + 0.15 * std::sin(kPi * x / 320.0);
    }
  }
  p.pixels = Quantise(field, kStorusBackFirst, kStorusBackLast);
  RequireExactly(p.pixels, kStorusBackFirst, kStorusBackLast, "StorusBackground");
  return p;
}

PalettedPicture MakeStorusTexture() {
  PalettedPicture out{BlankPicture(320, 200, 0), StorusPalette()};
  for (int v = 0; v < 200; ++v) {
    for (int u = 0; u < 320; ++u) {
      out.picture.At(u, v) = v >= kHorizon ? SkyPixel(u, v) : GroundPixel(u, v);
    }
  }
  return out;
}

}  // namespace assets
