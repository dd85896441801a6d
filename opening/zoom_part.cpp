// The feedback zoom: each frame, paced by the vertical retrace, the square
// near the centre of the previous frame is raised by one colour step, and the
// whole previous frame is enlarged about a point that circles the screen into
// the other buffer and onto the screen. The banded palette turns the ever
// growing values into streams of colour.
#include "opening/zoom_part.h"

#include <array>
#include <cmath>
#include <cstring>

#include "machine/bios_video.h"
#include "machine/ports.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "opening/zoom_frame.h"
#include "render3d/fixed.h"
#include "runtime/heap.h"

namespace zoom {
uint16_t ZoomBufSeg[2];
uint8_t SourceIndex;
int16_t FrameNo;
machine::FarPtr HeapMark;
}  // namespace zoom

namespace {

constexpr uint16_t kEndOrder = 30;
constexpr uint16_t kInputStatus = 0x3DA;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint8_t kDisplayDisabled = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr uint32_t kFrameBytes = 64000;

uint16_t Order, Row;

// Colour value v0 at i0 towards v1 at i1, taken at i and rounded (halves up).
constexpr int Lerp(int i0, int v0, int i1, int v1, int i) {
  const int num = v0 * (i1 - i0) + (v1 - v0) * (i - i0);
  const int den = i1 - i0;
  return (2 * num + den) / (2 * den);
}

// A curve through the given points, straight between them.
template <size_t N>
constexpr int Polyline(const int (&pts)[N][2], int i) {
  for (size_t k = 1; k < N; ++k) {
    if (i <= pts[k][0]) return Lerp(pts[k - 1][0], pts[k - 1][1], pts[k][0], pts[k][1], i);
  }
  return pts[N - 1][1];
}

constexpr int kGreenRise[][2] = {{0, 0}, {12, 0}, {18, 2}, {39, 18}, {62, 46}, {72, 63}};
constexpr int kCyanFall[][2] = {{72, 63}, {113, 16}, {143, 0}};
constexpr int kGreyRise[][2] = {{143, 0}, {144, 1}, {145, 1}, {168, 31}, {192, 63}};
// The straight line between the grey band's exact colours: the rise may stay
// at most one step from it.
constexpr int kGreyKeys[][2] = {{143, 0}, {168, 31}, {192, 63}};

constexpr int GreyUp(int i) {
  const int key = Polyline(kGreyKeys, i);
  const int v = Polyline(kGreyRise, i);
  return v < key - 1 ? key - 1 : (v > key + 1 ? key + 1 : v);
}

constexpr int GreyDown(int i) {
  return 63 - (i - 192) - (i >= 197 ? 1 : 0) - (i >= 232 ? 1 : 0);
}

// Dark blue to cyan, cyan to black, black to white, white to black, then one
// black and one white entry.
constexpr std::array<uint8_t, 768> BuildZoomPalette() {
  std::array<uint8_t, 768> p{};
  for (int i = 0; i < 256; ++i) {
    int r = 0, g = 0, b = 0;
    if (i <= 72) {
      r = i <= 3 ? 1 : 0;
      g = Polyline(kGreenRise, i);
      b = 13 + 50 * i / 72;
    } else if (i <= 143) {
      g = b = Polyline(kCyanFall, i);
    } else if (i <= 192) {
      r = g = b = GreyUp(i);
    } else if (i <= 253) {
      r = g = b = GreyDown(i);
    } else if (i == 255) {
      r = g = b = 63;
    }
    p[size_t(i * 3)] = uint8_t(r);
    p[size_t(i * 3 + 1)] = uint8_t(g);
    p[size_t(i * 3 + 2)] = uint8_t(b);
  }
  return p;
}

struct BlockAt {
  uint16_t x, y;
};
constexpr BlockAt kSeeds[9] = {{150, 101}, {150, 117}, {166, 101}, {166, 117}, {182, 101},
                               {182, 117}, {150, 85},  {182, 85},  {166, 85}};

uint16_t SourceSeg() {
  return zoom::ZoomBufSeg[zoom::SourceIndex];
}

}  // namespace

constexpr std::array<uint8_t, 768> ZoomPalette = BuildZoomPalette();

void WaitDisplayEnable() {
  while ((machine::In8(kInputStatus) & kDisplayDisabled) != 0) {
  }
}

void WaitVerticalRetrace() {
  while ((machine::In8(kInputStatus) & kVerticalRetrace) == 0) {
  }
}

void SetDisplayStart(uint16_t start) {
  machine::Out16(kCrtcIndex, uint16_t(0x0C | (start & 0xFF00)));
  machine::Out16(kCrtcIndex, uint16_t(0x0D | ((start & 0x00FF) << 8)));
}

void SyncFrame() {
  // Waiting for the active display first means a call made during a retrace
  // waits for the next one instead of returning in the same one.
  WaitDisplayEnable();
  SetDisplayStart(0);
  WaitVerticalRetrace();
}

void SetZoomPalette() {
  SetStoredPalette(ZoomPalette.data());
}

void BrightenBlock(uint16_t seg, uint16_t x, uint16_t y) {
  uint8_t* buf = machine::SegBase(seg);
  uint16_t row = uint16_t(uint32_t(y) * 320u + x);
  for (int r = 0; r < 16; ++r) {
    for (uint16_t c = 0; c < 16; ++c) {
      uint8_t& p = buf[uint16_t(row + c)];
      p = uint8_t(p + 1);
    }
    row = uint16_t(row + 320);
  }
}

void SeedBlocks() {
  for (const BlockAt& b : kSeeds) BrightenBlock(SourceSeg(), b.x, b.y);
}

int16_t ZoomShiftX(int16_t frame_no) {
  return int16_t(std::round(std::sin(double(frame_no) * 0.1) * 5.0));
}

int16_t ZoomShiftY(int16_t frame_no) {
  return int16_t(std::round(std::cos(double(frame_no) * 0.1) * 5.0));
}

void ZoomSetUp() {
  zoom::HeapMark = runtime::Mark();
  zoom::ZoomBufSeg[0] = AllocFrameBuffer();
  zoom::ZoomBufSeg[1] = AllocFrameBuffer();
  std::memset(machine::SegBase(zoom::ZoomBufSeg[0]), 0, kFrameBytes);
  std::memset(machine::SegBase(zoom::ZoomBufSeg[1]), 0, kFrameBytes);
  machine::BiosSetMode(0x13);
  // The palette changes at the start of a retrace, not in mid-picture.
  SyncFrame();
  SetZoomPalette();
  zoom::FrameNo = 0;
  zoom::SourceIndex = 0;
}

void ZoomDrawFrame() {
  SyncFrame();
  SeedBlocks();
  const int16_t shift_x = ZoomShiftX(zoom::FrameNo);
  const int16_t shift_y = ZoomShiftY(zoom::FrameNo);
  ZoomFrame(SourceSeg(), zoom::ZoomBufSeg[zoom::SourceIndex ^ 1], shift_x, shift_y);
  zoom::FrameNo = fixed::Add16(zoom::FrameNo, 1);
  zoom::SourceIndex = uint8_t(zoom::SourceIndex ^ 1);
}

void ZoomTearDown() {
  runtime::Release(zoom::HeapMark);
}

void ZoomPart() {
  ZoomSetUp();
  do {
    ZoomDrawFrame();
    GetMusicPos(Order, Row);
  } while (Order != kEndOrder);
  ZoomTearDown();
}
