// Scanout: the picture the VGA displays, made from the register state and the
// planes alone, then turned into RGB through the DAC.
#pragma once
#include <cstdint>

namespace machine {

constexpr int kMaxPictureWidth = 720;
constexpr int kMaxPictureHeight = 480;

// How a line of a picture made by Scanout stands to the picture its buffer
// held before: made anew, byte for byte the line above it in this picture
// (and not kept), or byte for byte the same line of the picture before.
enum class LineChange : uint8_t { kNew, kAsAbove, kKept };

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
  // What Scanout found while making the picture, for those that follow the
  // pictures one after another (the trace's CRC reads only what changed).
  // serial numbers the pictures Scanout makes, from 1; a picture made or
  // changed any other way has serial 0, which says nothing of its lines.
  // base_serial is the picture the buffer held before, which the lines'
  // changes refer to (0: none, every line made anew or as above).
  uint64_t serial;
  uint64_t base_serial;
  LineChange lines[kMaxPictureHeight];
  alignas(64) uint8_t index[kMaxPictureWidth * kMaxPictureHeight];    // row-major, width a row
  alignas(64) uint8_t rgb[kMaxPictureWidth * kMaxPictureHeight * 3];  // row-major, width*3 a row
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
//
// The picture is made over the one in `out`: where out holds the picture
// the last Scanout into it made (its serial is not 0) at the same size and
// palette, a line whose DAC registers are the same is left as it is and
// marked kept.
void Scanout(Picture& out);

}  // namespace machine
