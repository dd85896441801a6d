// OPENING's ribbon: on every row two bars meet at a column that follows a
// sine of the row; their lengths (also their colours) rise and fall row by
// row, and the sine's period swings between 14.5 and 60.5 frame by frame.
#pragma once
#include <cstdint>

#include "machine/memory.h"
#include "opening/parts.h"

// Colour register index := (r, g, b) through ports 3C8h/3C9h.
void SetRibbonColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
// 64000 zero bytes at seg:0, as 16000 32-bit stores.
void ClearRibbonBuffer(uint16_t seg);
// The 64000 bytes at seg:0 to A000:0000 as 16000 32-bit moves, no retrace wait.
void CopyRibbonBuffer(uint16_t seg);
// Len + 1 bytes of value len in the part's frame buffer, row y: columns
// x .. x + len (right) or x - len .. x (left); offsets are 16-bit, and len + 1
// is counted in 8 bits (len 255 writes nothing).
void DrawBarRight(uint16_t x, uint16_t y, uint8_t len);
void DrawBarLeft(uint16_t x, uint16_t y, uint8_t len);

// The part's state, kept from frame to frame.
namespace ribbon {
extern uint8_t RightLen;
extern int8_t RightStep;
extern uint8_t LeftLen;
extern int8_t LeftStep;
extern float Period;
extern float PeriodStep;
extern uint16_t BufSeg;
extern machine::FarPtr HeapMark;
}  // namespace ribbon

// The meeting column of row y for a period: 160 + 58 sin(y / period),
// rounded to nearest (ties to even) on the coprocessor's extended format.
int16_t RibbonCentreX(uint8_t y, float period);

// RibbonPart's steps, for tests: the set-up (buffer, mode, palette, start
// values), one pass of the frame loop without the music test (the previous
// frame to the screen, then the next one drawn and the period stepped), and
// the release.
void RibbonSetUp();
void RibbonDrawFrame();
void RibbonTearDown();
