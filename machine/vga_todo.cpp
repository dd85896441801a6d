// Temporary stand-ins until the VGA is written; removed by it.
#include <climits>

#include "machine/bios_video.h"
#include "machine/scanout.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/video_memory.h"

namespace machine {
// Gives the video calls bodies that discard writes, read as zero and keep no state, so callers
// link and run with a fixed timing and nothing to show.
void VgaPortWrite(uint16_t, uint8_t) {}
uint8_t VgaPortRead(uint16_t) { return 0; }
// The same whatever mode was set: 449 lines of 31778 ns make a 14.27 ms frame, about 70.08 Hz.
CrtTiming VgaTiming() { return CrtTiming{31778, 449, 400, 412, 414, 25422}; }
// The largest time sorts after every real deadline, so no retrace comes due.
int64_t VgaNextEventNs() { return INT64_MAX; }
void VgaRunDue() {}
void VideoWrite8(uint16_t, uint16_t, uint8_t) {}
void VideoWrite16(uint16_t, uint16_t, uint16_t) {}
void VideoWrite32(uint16_t, uint16_t, uint32_t) {}
uint8_t VideoRead8(uint16_t, uint16_t) { return 0; }
void VideoCopyIn(uint16_t, uint16_t, const uint8_t*, uint32_t, uint32_t) {}
void VideoFill(uint16_t, uint16_t, uint32_t, uint32_t, uint32_t) {}
void VideoMoveWithin(uint16_t, uint16_t, uint16_t, uint32_t) {}
void BiosSetMode(uint8_t) {}
void BiosSetDacBlock(uint16_t, uint16_t, const uint8_t*) {}
FarPtr BiosFontPointer(uint8_t) { return FarPtr{0xF000, 0xFA6E}; }
void BiosTeletype(uint8_t) {}
// Zero size makes Present return false before it reads the pixels, so the other fields stay
// untouched.
void Scanout(Picture& out) { out.width = out.height = 0; }
}  // namespace machine
