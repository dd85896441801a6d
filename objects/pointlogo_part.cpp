// The point logo: 2304 points of a flat logo, each one pixel coloured by its
// depth, first still, then glowing, then turning with rising, fading trails
// (the frame buffer is cleared once and smoothed every frame).
#include <cstdlib>

#include "assets/builtin.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kPointCount = 2304;
constexpr uint16_t kEndOrder = 53;
constexpr uint16_t kTickHz = 30;
constexpr uint16_t kStillOrder = 49;
constexpr uint16_t kStillRows = 10;  // no transform, no smoothing
constexpr uint16_t kHeldRows = 20;   // no turning

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
Vec3* Work;
Vec3* Points;
uint16_t BufSeg;
uint16_t Order, Row;

void SetPointLogoPalette() {
  SetStoredPalette(PointLogoPalette);
}

bool Before(uint16_t rows) {
  return Order == kStillOrder && Row < rows;
}

void PointLogoTick() {
  GetMusicPos(Order, Row);
  if (Before(kHeldRows)) return;
  AngleX = StepAngle(AngleX, 5);
  AngleY = StepAngle(AngleY, 7);
  AngleZ = StepAngle(AngleZ, 12);
}

void Transform(uint16_t ax, uint16_t ay, uint16_t az) {
  NoteFrameAngles(ax, ay, az);
  RotateVectors(Points, Work, kPointCount, ax, ay, az);
  ProjectVectors(Work, kPointCount, 8, 320);
  TranslateVectors(Work, kPointCount, 160, 90, 0);
}

void SetUp() {
  HeapMark = runtime::Mark();
  Work = RequestBlock<Vec3>(kPointCount * 12u);
  Points = RequestBlock<Vec3>(kPointCount * 12u);
  UnpackLogoPoints(Points);
  SetVideoMode(1);
  SetPointLogoPalette();
  BufSeg = AllocFrameBuffer();
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  ClearBuffer(BufSeg);
  StartTimer(PointLogoTick, kTickHz);
  // The first positions are those of the unturned logo, whatever the tick
  // has done by now.
  Transform(0, 0, 0);
}

void DrawFrame() {
  if (!Before(kStillRows)) Transform(AngleX, AngleY, AngleZ);
  PlotLogoPoints(Work, kPointCount, BufSeg);
  if (!Before(kStillRows)) SmoothBuffer(BufSeg);
}

// |v| of a 32-bit value, wrapping for the one value without a positive twin.
uint32_t Magnitude(int32_t v) {
  return v < 0 ? 0u - uint32_t(v) : uint32_t(v);
}

}  // namespace

void UnpackLogoPoints(Vec3* points) {
  for (uint16_t i = 0; i < kPointCount; ++i) {
    const uint8_t* p = &LogoPoints[i * 3];
    points[i] = Vec3{int32_t(p[0]) - 128, int32_t(p[1]) - 128, int32_t(p[2]) - 128};
  }
}

uint8_t PointLogoColour(int32_t z) {
  return uint8_t((Magnitude(z) * 2u + 80u) & 0xFF);
}

uint16_t PointLogoOffset(int32_t x, int32_t y) {
  return uint16_t((Magnitude(y) * 320u + Magnitude(x)) & 0xFFFF);
}

void PlotLogoPoints(const Vec3* work, uint16_t count, uint16_t buf_seg) {
  uint8_t* frame = machine::SegBase(buf_seg);
  for (uint16_t i = 0; i < count; ++i) {
    const uint16_t ofs = PointLogoOffset(work[i].X, work[i].Y);
    // Departure: the built-in points always land inside the 64000-byte frame; an offset
    // beyond it would belong to the next heap block, so it is not written.
    if (ofs < 64000) frame[ofs] = PointLogoColour(work[i].Z);
  }
}

void PointLogoPart() {
  BeginPart("PointLogoPart");
  SetUp();
  do {
    DrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  SetVideoMode(0);
  StopTimer();
  runtime::Release(HeapMark);
}
