// OPENING's three built-in pictures: the emblem the logo part dissolves in
// and splits, and the two title words the title part shows in the 400-line
// mode. Each is 320x200 one-byte pixels directly followed by its palette.
#pragma once
#include <cstdint>

struct OpeningPictureData {
  uint8_t pixels[320 * 200];  // row-major, stride 320
  uint8_t palette[768];       // R, G, B of colours 0..255, 6-bit
};
static_assert(sizeof(OpeningPictureData) == 64768, "pixels directly followed by the palette");

// The emblem over slate blue, with a small dark figure near the lower right.
extern const OpeningPictureData LogoPicture;
// PRESENTS in extruded violet capitals on black.
extern const OpeningPictureData PresentsPicture;
// NOT! in extruded olive-yellow capitals on black.
extern const OpeningPictureData NotPicture;
