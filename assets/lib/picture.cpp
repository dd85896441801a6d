/*
 * Builds palettes and index pictures out of plain byte vectors and computes noise fields to fill
 * them. Noise starts as a hash of integer lattice points, is blended into one smooth layer and
 * then summed over octaves. Quantise turns such a field of doubles into colour indices, and
 * RequireExactly can then stop the program if an index of the range went unused. No state is kept
 * between calls, so results depend on the arguments alone.
 */
#include "assets/lib/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assets {
namespace {

uint8_t Mix(uint8_t a, uint8_t b, double t) {
  return uint8_t(std::lround(double(a) + (double(b) - double(a)) * t));
}

// A well-mixed 32-bit hash of a lattice point and a seed.
uint32_t Hash(int32_t x, int32_t y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u;
  h ^= uint32_t(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Lattice(int32_t x, int32_t y, uint32_t seed) {
  // The top 24 bits over 2^24 give a value from 0 up to but not including 1.
  return double(Hash(x, y, seed) >> 8) / double(1u << 24);
}

double Smooth(double t) {
  // The slope is zero at t = 0 and t = 1, so neighbouring noise cells meet without a visible
  // crease.
  return t * t * (3.0 - 2.0 * t);
}

}  // namespace

Palette6 BlackPalette() {
  return Palette6(768, 0);
}

void SetColour(Palette6& pal, int index, Rgb6 c) {
  pal[size_t(index) * 3] = c.r;
  pal[size_t(index) * 3 + 1] = c.g;
  pal[size_t(index) * 3 + 2] = c.b;
}

Rgb6 GetColour(const Palette6& pal, int index) {
  return Rgb6{pal[size_t(index) * 3], pal[size_t(index) * 3 + 1], pal[size_t(index) * 3 + 2]};
}

void SetGradient(Palette6& pal, int first, int last, const std::vector<Rgb6>& stops) {
  const int n = last - first;
  const int segments = int(stops.size()) - 1;
  if (segments < 1) {  // one stop: a single colour throughout
    for (int i = first; i <= last; ++i) SetColour(pal, i, stops.at(0));
    return;
  }
  for (int i = 0; i <= n; ++i) {
    const double pos = n == 0 ? 0.0 : double(i) * segments / n;
    // At i = n, pos equals segments; the cap keeps s + 1 a valid stop. With 5 stops the last
    // colour has pos 4, s 3 and t 1, which is exactly the final stop.
    const int s = std::min(int(pos), segments - 1);
    const double t = pos - s;
    const Rgb6 a = stops[size_t(s)], b = stops[size_t(s) + 1];
    SetColour(pal, first + i, Rgb6{Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)});
  }
}

IndexedPicture BlankPicture(int width, int height, uint8_t colour) {
  IndexedPicture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), colour);
  return p;
}

double ValueNoise(double x, double y, double cell, uint32_t seed) {
  const double fx = x / cell, fy = y / cell;
  // Floor, not truncation, keeps the fraction in 0..1 for negative coordinates: -0.5 lies in cell
  // -1 at 0.5.
  const double bx = std::floor(fx), by = std::floor(fy);
  const int32_t ix = int32_t(bx), iy = int32_t(by);
  const double tx = Smooth(fx - bx), ty = Smooth(fy - by);
  const double top = Lattice(ix, iy, seed) * (1 - tx) + Lattice(ix + 1, iy, seed) * tx;
  const double bottom = Lattice(ix, iy + 1, seed) * (1 - tx) + Lattice(ix + 1, iy + 1, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

double FractalNoise(double x, double y, double cell, int octaves, uint32_t seed) {
  double sum = 0, weight = 1, total = 0;
  for (int o = 0; o < octaves; ++o) {
    // Each octave gets its own seed, so the finer layers are not shrunken copies of the first.
    sum += weight * ValueNoise(x, y, cell, seed + uint32_t(o) * 7919u);
    total += weight;
    weight *= 0.5;
    cell *= 0.5;
  }
  return sum / total;
}

std::vector<uint8_t> Quantise(const std::vector<double>& field, int first, int last) {
  const auto [lo, hi] = std::minmax_element(field.begin(), field.end());
  const double span = *hi - *lo;
  const int levels = last - first + 1;
  std::vector<uint8_t> out(field.size());
  for (size_t i = 0; i < field.size(); ++i) {
    const double t = span > 0 ? (field[i] - *lo) / span : 0.0;
    // Equal-width bins: for 195..241 there are 47 levels, so t = 0.5 gives 218. The largest value
    // has t = 1 and would land on 242 without the cap.
    out[i] = uint8_t(first + std::min(levels - 1, int(t * levels)));
  }
  return out;
}

bool UsesExactly(const std::vector<uint8_t>& pixels, int first, int last) {
  bool seen[256] = {};
  for (uint8_t p : pixels) {
    if (p < first || p > last) return false;
    seen[p] = true;
  }
  for (int c = first; c <= last; ++c) {
    if (!seen[c]) return false;
  }
  return true;
}

void RequireExactly(const std::vector<uint8_t>& pixels, int first, int last, const char* what) {
  if (!UsesExactly(pixels, first, last)) {
    std::fprintf(stderr, "%s does not use exactly the colours %d..%d\n", what, first, last);
    std::exit(1);
  }
}

std::vector<uint8_t> ToRgb(const std::vector<uint8_t>& pixels, const Palette6& pal) {
  std::vector<uint8_t> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    for (size_t k = 0; k < 3; ++k) {
      const unsigned v = pal[size_t(pixels[i]) * 3 + k] & 63u;
      // Adding 31, half the divisor, rounds to nearest: 32 gives 8191 / 63 = 130.
      rgb[i * 3 + k] = uint8_t((v * 255 + 31) / 63);
    }
  }
  return rgb;
}

}  // namespace assets
