// The video BIOS (interrupt 10h) services the programs use. The register
// tables of the standard modes are the documented hardware values, written
// here in our own code; the 8x8 font is our own drawing.
#pragma once
#include <cstdint>

#include "machine/memory.h"

namespace machine {

// Function 00h: set mode 03h, 12h or 13h (registers, memory cleared, default
// palette). Other modes are ignored.
void BiosSetMode(uint8_t mode);
// Function 10h, subfunction 12h: load count DAC registers from first on,
// 3 bytes each from table.
void BiosSetDacBlock(uint16_t first, uint16_t count, const uint8_t* table);
// Function 11h, subfunction 30h: font pointer for selector 03h (8x8
// characters 0..127) and 04h (8x8 characters 128..255).
FarPtr BiosFontPointer(uint8_t selector);
// Function 0Eh: teletype output of one character on the active page, in text
// mode and in mode 13h (the run time's console output goes through it).
void BiosTeletype(uint8_t ch);

// Power-on: copies the 8x8 font into the ROM area (characters 0..127 at
// F000:FA6E, 128..255 at C000:0400, in the video BIOS's ROM) where
// BiosFontPointer points. Set-mode calls it too, so it is there before any
// mode is set.
void BiosInstallRom();
// Power-on of the video: the ROM font and text mode 03h, as BiosSetMode(03h)
// but without charging the mode set's time (the BIOS start-up runs before
// virtual time 0 means anything).
void BiosPowerOnVideo();
constexpr FarPtr kFontLowPtr{0xF000, 0xFA6E};
constexpr FarPtr kFontHighPtr{0xC000, 0x0400};

}  // namespace machine
