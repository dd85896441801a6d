// The title part's palette routine, for the tests.
#pragma once
#include <cstdint>

// Colour registers 0..255 := the 768 bytes at Pal; no retrace wait.
void LoadPalette(const uint8_t* Pal);
