// The torus part's routines, for the tests: the set-up, one frame, the end,
// the drawing mode and the shade function.
#pragma once
#include <cstdint>

void TorusSetUp();
void TorusDrawFrame();
// The music test after a frame (the copy to the screen included): switches
// the drawing mode at orders 22 and 24; true at order 26.
bool TorusEndFrame();
void TorusTearDown();
uint16_t TorusFrameSegment();

// 3: red and blue faces; 1: the blue lattice; 2: the lattice, back faces too.
uint8_t TorusDrawingMode();
void SetTorusDrawingMode(uint8_t mode);

// The corner colour for a rotated normal, through the loaded TORUS5X.ANG,
// and the table index it reads (1000 + the rounded cosine * 1000, with the
// cosine scaled by 4/4.25).
uint8_t TorusShade(int32_t nx, int32_t ny, int32_t nz);
int32_t TorusShadeIndex(int32_t nx, int32_t ny, int32_t nz);
