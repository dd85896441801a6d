// The PCX reader: 256-colour run-length pictures (version 5 and later, one
// plane of 8 bits, a 768-byte palette behind the marker byte 0Ch) decoded
// into a 64 KB window, and the palette loader for the colour registers.
#pragma once
#include <cstdint>

// True after a LoadPCX call whose file could not be opened, was older than
// version 5 or had no palette marker. No part reads it.
extern bool PCXError;
// The palette of the last picture read with its marker, reduced to 6 bits.
extern uint8_t PCXPalette[768];

// The destination window holds one 320x200 picture; decoded bytes past its
// 64000 bytes are dropped, so nothing outside the caller's frame buffer is
// written.
constexpr uint32_t kPCXWindowBytes = 64000;

// Decodes the pixel data of the file name into seg:0000 onward, one byte per
// pixel in file order, and fills PCXPalette when the file has its marker.
// Silent on failure (PCXError); an I/O error after a successful open ends the
// program with the run time's error.
void LoadPCX(const char* name, uint16_t seg);

// Colour registers 0..255 := pal (6-bit values) through the video BIOS.
void SetPalette(const uint8_t* pal);
