// GORMLINT's credits picture, built in: two credit blocks of white capitals
// edged with greys on black, and the 6-bit palette right behind the pixels.
#pragma once
#include <cstdint>

struct CreditsPictureData {
  uint8_t pixels[320 * 200];  // row-major, stride 320
  uint8_t palette[768];       // R, G, B of colours 0..255, 6-bit
};
static_assert(sizeof(CreditsPictureData) == 64768, "pixels directly followed by the palette");

extern const CreditsPictureData CreditsPicture;

// What the picture holds, for the program's tests and the generator.
namespace credits {
constexpr uint8_t kLetter = 1;
constexpr uint8_t kRule = 16;
constexpr uint8_t kEdgeFirst = 123, kEdgeLast = 127;
// The five text lines: first and last picture row of each.
struct LineRows {
  int first, last;
};
constexpr LineRows kTextRows[5] = {{2, 24}, {26, 48}, {75, 96}, {146, 168}, {170, 192}};
// The thin rules of colour kRule, columns 1..318 (2..318 on row 169).
constexpr int kRuleRows[6] = {25, 49, 74, 97, 145, 169};
}  // namespace credits
