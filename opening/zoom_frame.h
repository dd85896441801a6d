// One frame of the feedback zoom: a 310x190 window of one frame buffer
// enlarged to 320x200 into another frame buffer and onto the mode 13h screen.
#pragma once
#include <cstdint>

// Source-row and source-column advances per destination row and column, in
// 16.16 fixed point: (190 shl 16) div 200 (truncated) and (310 shl 16) div 320.
constexpr uint32_t kZoomRowStep = (190u << 16) / 200u;
constexpr uint32_t kZoomColStep = (310u << 16) / 320u;
static_assert(kZoomRowStep == 0xF333 && kZoomColStep == 0xF800);

// Destination pixel (x, y) := source pixel (shift_x + 5 + floor(31x/32),
// shift_y + 5 + floor(62259y/65536)), written to the destination buffer and
// to the screen byte at A000:(320y + x). The shifts belong in -5..5 (they
// are clamped to it, so no read leaves the source frame); source and
// destination must be different buffers. Neither waits for nor programs the
// display.
void ZoomFrame(uint16_t src_seg, uint16_t dst_seg, int16_t shift_x, int16_t shift_y);
