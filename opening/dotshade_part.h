// The dot-shaded ring's routines, for the tests: the set-up, one frame, the
// end, and the dot and shade functions the frame uses.
#pragma once
#include <cstdint>

void DotShadeSetUp();
void DotShadeDrawFrame();
void DotShadeTearDown();
uint16_t DotShadeFrameSegment();

// The colour of a dot whose rotated normal is (nx, ny, nz), through the
// loaded DOTSHADE.ANG; reads the table only when the light's cosine is not 0.
uint8_t DotShade(int32_t nx, int32_t ny, int32_t nz);
// The shade-table index DotShade reads (1000 + the rounded cosine * 1000),
// or -1 when the cosine is 0 and the dot is black.
int32_t DotShadeIndex(int32_t nx, int32_t ny, int32_t nz);
// Colour into seg:(320 y + x); the caller keeps 0 <= x <= 318, 0 <= y <= 198.
void PlotDot(int16_t x, int16_t y, uint8_t color, uint16_t seg);
// Plots a corner when 0 <= x < 319 and 0 <= y < 199.
void PlotCorner(int16_t x, int16_t y, uint8_t color, uint16_t seg);
