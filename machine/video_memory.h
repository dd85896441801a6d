// CPU access to video memory (segments A000h..BFFFh), through the sequencer's
// Map Mask and memory mode, the graphics controller's Read Map Select, Bit
// Mask, mode and memory map, and the latches: chain-4 (mode 13h), unchained
// planes and odd/even text memory. Every transfer costs bus time and is a poll
// point.
#pragma once
#include <cstddef>
#include <cstdint>

namespace machine {

void VideoWrite8(uint16_t seg, uint16_t off, uint8_t value);
void VideoWrite16(uint16_t seg, uint16_t off, uint16_t value);  // little-endian
void VideoWrite32(uint16_t seg, uint16_t off, uint32_t value);
uint8_t VideoRead8(uint16_t seg, uint16_t off);

// Ascending block moves from ordinary memory: count transfers of unit bytes
// (1, 2 or 4) each, as REP MOVSB/MOVSW/MOVSD would do them.
void VideoCopyIn(uint16_t seg, uint16_t off, const uint8_t* src, uint32_t count, uint32_t unit);
// rows such block moves one after the other with nothing in between, each
// row dst_pitch bytes of video memory and src_pitch bytes of the source on
// from the one before: the same as one VideoCopyIn per row.
void VideoCopyInRows(uint16_t seg, uint16_t off, uint16_t dst_pitch, const uint8_t* src,
                     size_t src_pitch, uint32_t rows, uint32_t count, uint32_t unit);
// count stores of a unit-byte value (REP STOSB/STOSW/STOSD).
void VideoFill(uint16_t seg, uint16_t off, uint32_t value, uint32_t count, uint32_t unit);
// Byte moves inside video memory (read then write each byte: the latches are
// loaded by the read, as a latch copy needs).
void VideoMoveWithin(uint16_t seg, uint16_t dst_off, uint16_t src_off, uint32_t count);

}  // namespace machine
