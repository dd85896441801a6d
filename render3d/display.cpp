// The frame-buffer routines (clear, copy to the screen, smoothing) and the
// two adapter settings every part uses: one colour register and the mode.
#include <cstring>

#include "machine/bios_video.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/video_memory.h"
#include "render3d/render3d.h"

namespace {

constexpr uint32_t kFrameBytes = 64000;
constexpr uint32_t kFrameDwords = kFrameBytes / 4;
constexpr uint16_t kScreenSeg = 0xA000;

}  // namespace

void ClearBuffer(uint16_t seg) {
  // 16000 stores of a 32-bit zero, upwards from offset 0.
  std::memset(machine::SegBase(seg), 0, kFrameBytes);
}

void CopyBufferToScreen(uint16_t seg) {
  // 16000 ascending 32-bit moves; no retrace wait, so a half-done copy can
  // be seen.
  machine::VideoCopyIn(kScreenSeg, 0, machine::SegBase(seg), kFrameDwords, 4);
}

void SmoothBuffer(uint16_t seg) {
  uint8_t* b = machine::SegBase(seg);
  // Every byte read lies on a lower row or is the pixel itself, still
  // unwritten: in place gives the same as from a copy of the old buffer.
  for (uint32_t y = 0; y <= 189; ++y) {
    for (uint32_t x = 65; x <= 318; ++x) {
      const uint32_t p = y * 320 + x;
      uint16_t s = uint16_t(b[p] + b[p + 318] + b[p + 640] + b[p + 321]);
      s = uint16_t(s >> 2);
      if (s != 0) s = uint16_t(s - 1);
      b[p] = uint8_t(s);
    }
  }
}

void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  machine::Out8(0x3C8, index);
  machine::Out8(0x3C9, r);
  machine::Out8(0x3C9, g);
  machine::Out8(0x3C9, b);
}

void SetVideoMode(uint8_t graphics) {
  // Only the value 1 (true) selects graphics; any other value is text mode.
  machine::BiosSetMode(graphics == 1 ? 0x13 : 0x03);
}
