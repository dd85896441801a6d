// The logo part's routines, for the tests: the palette, the two drawing
// steps and the pixel store, each as LogoPart calls it.
#pragma once
#include <cstdint>

#include "machine/memory.h"

// Colour registers 0..255 := the palette behind LogoPicture's pixels.
void SetLogoPalette();
// Draws the whole of LogoPicture onto the screen in random order.
void DissolveLogo();
// Slides the four quadrants of the picture in LogoSnapshot out to the
// screen's corners until the screen is black.
void SplitToCorners();
// Color into A000:(Y * 320 + X), the offset taken in 16 bits; no clipping.
void PutPixel(uint16_t X, uint16_t Y, uint8_t Color);

// The 64,000-byte copy of the finished logo screen that SplitToCorners reads.
extern machine::FarPtr LogoSnapshot;
