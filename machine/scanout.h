// Scanout: the picture the VGA displays, made from the register state and the
// planes alone, then turned into RGB through the DAC.
#pragma once
#include <cstdint>

namespace machine {

constexpr int kMaxPictureWidth = 720;
constexpr int kMaxPictureHeight = 480;

struct Picture {
  uint16_t width;
  uint16_t height;
  // Sync polarities from Miscellaneous Output bits 6 and 7 (1: negative). A
  // monitor takes the picture height from them: both negative is the
  // 480-line pair.
  uint8_t hsync_negative;
  uint8_t vsync_negative;
  // 1 when the picture is also given as DAC registers: every pixel's colour
  // is palette[index] (index is the register after the pel mask, palette the
  // DAC's 256 colours at the frame, 8 bits a component). 0 for a picture in
  // RGB alone: the blanked screen, which shows no DAC register, and copies
  // that carry only the RGB (the shared display).
  uint8_t indexed;
  uint8_t palette[256][3];
  uint8_t index[kMaxPictureWidth * kMaxPictureHeight];    // row-major, width a row
  uint8_t rgb[kMaxPictureWidth * kMaxPictureHeight * 3];  // row-major, width*3 a row
};

// The picture at the present register state: displayed width from the CRT
// controller's horizontal display end and the pixels per character clock
// (4 in 256-colour mode, 8 in 16-colour graphics, 8 or 9 dots of a text
// cell), displayed lines from its vertical display end; rows by maximum scan
// line and scan doubling, start address, offset, line compare, doubleword /
// word / byte addressing and pel panning; colours through the attribute
// palette (16-colour and text), the pel mask and the DAC (6-bit v becomes
// v * 255 / 63, rounded). Text cells use the machine font, each glyph row on
// (cell height / 8) lines; blinking is off (bit 7 selects bright
// backgrounds) and no cursor is drawn.
void Scanout(Picture& out);

}  // namespace machine
