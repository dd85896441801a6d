// THING part: bevelled tiles of copper and enamel with gold studs around a
// gold medallion. The texture is read at (U, V) = (128 + 2.95 N.X,
// 128 - 2.95 N.Y) of the loaded normals, so the medallion at (128, 128)
// lies where a normal faces the viewer; the gold bands at the top and
// bottom rows cover the normals facing straight up or down (row 199 also
// stands for texture rows 200..255).
#include <algorithm>
#include <cmath>

#include "assets/lib/pictures.h"

namespace assets {
namespace {

constexpr int kCopper = 1, kEnamel = 64, kGold = 128, kGlint = 192;
constexpr int kFamily = 63;  // shades in a family, 0..62
constexpr int kTile = 32, kBevel = 4;
constexpr double kCentre = 128;

Palette6 ThingPalette() {
  Palette6 pal = BlackPalette();
  SetGradient(pal, kCopper, kCopper + kFamily - 1,
              {{6, 2, 1}, {30, 13, 6}, {52, 32, 20}, {63, 52, 42}});
  SetGradient(pal, kEnamel, kEnamel + kFamily - 1,
              {{0, 4, 6}, {4, 22, 26}, {18, 44, 46}, {46, 62, 60}});
  SetGradient(pal, kGold, kGold + kFamily - 1,
              {{10, 6, 0}, {40, 28, 4}, {58, 48, 16}, {63, 62, 44}});
  SetGradient(pal, kGlint, 255, {{50, 50, 44}, {63, 63, 63}});
  return pal;
}

uint8_t Shade(int family, double t) {
  return uint8_t(family + std::clamp(int(t * kFamily), 0, kFamily - 1));
}

int Mod(int a, int m) {
  return ((a % m) + m) % m;
}

uint8_t TilePixel(int x, int y, double light) {
  const int tx = Mod(x - 16, kTile), ty = Mod(y - 16, kTile);
  const int family =
      ((Mod((x - 16), 256) / kTile + Mod((y - 16), 256) / kTile) & 1) ? kEnamel : kCopper;
  // A stud in the middle of every tile, lit from the upper left.
  const double sx = tx - 15.5, sy = ty - 15.5, stud = std::hypot(sx, sy);
  if (stud < 4.5) {
    if (std::hypot(sx + 1.6, sy + 1.6) < 1.6) return uint8_t(kGlint + 40);
    return Shade(kGold, 0.35 + 0.5 * light - 0.06 * (sx + sy));
  }
  const double grain = (FractalNoise(x, y, 8, 2, 31) - 0.5) * 0.12;
  double t = 0.2 + 0.55 * light + grain;
  if (tx < kBevel || ty < kBevel) t += 0.3;                     // lit edges
  if (tx >= kTile - kBevel || ty >= kTile - kBevel) t -= 0.25;  // shadowed edges
  if (stud < 6.5) t -= 0.2;                                     // the stud's rim
  return Shade(family, t);
}

uint8_t ThingPixel(int x, int y) {
  const double r = std::hypot(x - kCentre, y - kCentre);
  // Brightest where the normal faces the viewer.
  const double light = std::clamp(1.0 - r / 170.0, 0.0, 1.0);
  if (y < 6 || y > 193) {
    const double edge = y < 6 ? y / 6.0 : (199 - y) / 6.0;
    return Shade(kGold, 0.35 + 0.35 * edge + 0.2 * std::sin(x / 9.0));
  }
  if (r < 30) {
    if (std::hypot(x - kCentre + 9, y - kCentre + 9) < 5) return uint8_t(kGlint + 60);
    return Shade(kGold, 0.85 - r / 60.0 + 0.1 * std::cos(std::atan2(y - kCentre, x - kCentre) * 8));
  }
  if (r < 35) return Shade(kGold, 0.2);
  return TilePixel(x, y, light);
}

}  // namespace

PalettedPicture MakeThingTexture() {
  PalettedPicture out{BlankPicture(320, 200, 0), ThingPalette()};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) out.picture.At(x, y) = ThingPixel(x, y);
  }
  return out;
}

}  // namespace assets
