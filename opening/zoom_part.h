// OPENING's last part, the feedback zoom, and the small VGA routines that
// pace it: one frame per display refresh, each frame the previous one
// brightened in a fixed square and enlarged about a wandering centre.
#pragma once
#include <array>
#include <cstdint>

#include "machine/memory.h"
#include "opening/parts.h"

// Input status 1 (3DAh): until bit 0 is 0, the display in its active area.
void WaitDisplayEnable();
// Until bit 3 of 3DAh is 1; at once when a retrace is already on.
void WaitVerticalRetrace();
// CRT controller registers 0Ch := high byte, then 0Dh := low byte of start,
// each as one 16-bit output (index low, value high) to 3D4h.
void SetDisplayStart(uint16_t start);
// Returns at the beginning of a vertical retrace, never twice in one.
void SyncFrame();

// The 256 colours of the zoom, 6-bit R, G, B each, and their writing to
// colour registers 0..255 without a retrace wait.
extern const std::array<uint8_t, 768> ZoomPalette;
void SetZoomPalette();

// Adds 1 (8-bit, 255 becomes 0) to the 16x16 block at (x, y) of the frame
// buffer at seg. No clipping: the caller keeps the block inside the frame.
void BrightenBlock(uint16_t seg, uint16_t x, uint16_t y);
// The 48x48 square x 150..197, y 85..132 of the source buffer, as nine
// blocks: every pixel of it raised by exactly 1.
void SeedBlocks();

// The wobble of frame frame_no: Round(Sin(frame_no * 0.1) * 5.0) and the same
// with Cos, rounded half away from zero; both in -5..5.
int16_t ZoomShiftX(int16_t frame_no);
int16_t ZoomShiftY(int16_t frame_no);

// The part's state, kept from frame to frame.
namespace zoom {
extern uint16_t ZoomBufSeg[2];  // the two frame buffers' segments
extern uint8_t SourceIndex;     // index in ZoomBufSeg of this frame's source
extern int16_t FrameNo;         // frames drawn so far, wrapping at 16 bits
extern machine::FarPtr HeapMark;
}  // namespace zoom

// ZoomPart's steps, for tests: the set-up (buffers, mode, palette), one pass
// of the frame loop without the music test, and the release.
void ZoomSetUp();
void ZoomDrawFrame();
void ZoomTearDown();
