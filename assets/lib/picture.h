// Shared tools of the picture generators: indexed pictures, 6-bit palettes,
// colour ramps, a seeded noise field and quantising a field onto a run of
// colour indices. Everything is deterministic: fixed seeds, no clock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

// A 6-bit colour as the DAC takes it.
struct Rgb6 {
  uint8_t r, g, b;
};

// 768 bytes: R, G, B of colours 0..255, 6-bit values.
using Palette6 = std::vector<uint8_t>;
Palette6 BlackPalette();
void SetColour(Palette6& pal, int index, Rgb6 c);
Rgb6 GetColour(const Palette6& pal, int index);

// Colours first..last along a piecewise-linear gradient through stops,
// spaced evenly, each component rounded to nearest; one stop fills them all.
void SetGradient(Palette6& pal, int first, int last, const std::vector<Rgb6>& stops);

// A 320-pixel-wide picture of colour indices, row-major.
struct IndexedPicture {
  int width = 320;
  int height = 200;
  std::vector<uint8_t> pixels;
  uint8_t& At(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
IndexedPicture BlankPicture(int width, int height, uint8_t colour);

// Smooth value noise in 0..1 at (x, y) with the given cell size; the same
// seed gives the same field. Octaves are summed with halving weights.
double ValueNoise(double x, double y, double cell, uint32_t seed);
double FractalNoise(double x, double y, double cell, int octaves, uint32_t seed);

// Maps field values (any range) linearly onto colour indices first..last,
// the smallest value to first and the largest to last.
std::vector<uint8_t> Quantise(const std::vector<double>& field, int first, int last);

// True when the pixels use every colour of first..last and no other.
bool UsesExactly(const std::vector<uint8_t>& pixels, int first, int last);
// Ends the generator with a message naming what when the check fails.
void RequireExactly(const std::vector<uint8_t>& pixels, int first, int last, const char* what);

// RGB bytes (8-bit, v * 255 / 63 rounded) of colour indices through a palette.
std::vector<uint8_t> ToRgb(const std::vector<uint8_t>& pixels, const Palette6& pal);

}  // namespace assets
