// PHONG's one part: the light-mapped tube object turning without
// perspective under its caption, on mode 13h shown one memory row a scan line.
#pragma once
#include <cstdint>

void PhongPart();

// The part's steps as PhongPart runs them, for tests: the set-up (display,
// palette, light map, timer), one frame drawn into the frame buffer (caption
// included, not yet shown), the frame buffer's segment, and the end.
void PhongSetUp();
void PhongDrawFrame();
uint16_t PhongFrameSegment();
void PhongTearDown();

// Copies the top-left 93x80 block of a 320-wide picture at src_seg:0 onto the
// same place of the frame buffer at dst_seg:0.
void CopyCaption(uint16_t src_seg, uint16_t dst_seg);

// The caption picture is built into the program: LoadCaption places it in
// the load image (as the program's loader would), CaptionSegment tells where.
void LoadCaption();
uint16_t CaptionSegment();
