// The ribbon. Nothing paces it: every frame copies the previous frame to the
// screen and draws the next from scratch, so its speed follows the machine's.
#include "opening/ribbon_part.h"

#include <cmath>
#include <cstring>

#include "machine/bios_video.h"
#include "machine/ports.h"
#include "machine/video_memory.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "runtime/heap.h"

namespace ribbon {
uint8_t RightLen;
int8_t RightStep;
uint8_t LeftLen;
int8_t LeftStep;
float Period;
float PeriodStep;
uint16_t BufSeg;
machine::FarPtr HeapMark;
}  // namespace ribbon

namespace {

constexpr uint16_t kEndOrder = 18;
constexpr uint32_t kFrameBytes = 64000;
constexpr uint16_t kScreenSeg = 0xA000;
constexpr uint8_t kTopLen = 100;  // a length above this turns downwards
constexpr float kPeriodHigh = 60.0f;
constexpr float kPeriodLow = 15.0f;

uint16_t Order, Row;

// One row's step of a bar length: 8-bit sum, then the turns at 101 and 0.
void StepLength(uint8_t& len, int8_t& step) {
  len = uint8_t(len + step);
  if (len > kTopLen) step = -1;
  if (len == 0) step = +1;
}

void DrawRow(uint8_t y) {
  const uint16_t centre = uint16_t(RibbonCentreX(y, ribbon::Period));
  DrawBarRight(centre, y, ribbon::RightLen);
  DrawBarLeft(centre, y, ribbon::LeftLen);
  StepLength(ribbon::RightLen, ribbon::RightStep);
  StepLength(ribbon::LeftLen, ribbon::LeftStep);
}

void StepPeriod() {
  ribbon::Period = ribbon::Period + ribbon::PeriodStep;
  if (ribbon::Period > kPeriodHigh) ribbon::PeriodStep = -ribbon::PeriodStep;
  if (ribbon::Period < kPeriodLow) ribbon::PeriodStep = -ribbon::PeriodStep;
}

void FillBar(uint16_t start, uint8_t len) {
  uint8_t* buf = machine::SegBase(ribbon::BufSeg);
  const uint8_t count = uint8_t(len + 1);
  for (uint16_t i = 0; i < count; ++i) buf[uint16_t(start + i)] = len;
}

}  // namespace

void SetRibbonColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
  machine::Out8(0x3C8, index);
  machine::Out8(0x3C9, r);
  machine::Out8(0x3C9, g);
  machine::Out8(0x3C9, b);
}

void ClearRibbonBuffer(uint16_t seg) {
  std::memset(machine::SegBase(seg), 0, kFrameBytes);
}

void CopyRibbonBuffer(uint16_t seg) {
  machine::VideoCopyIn(kScreenSeg, 0, machine::SegBase(seg), kFrameBytes / 4, 4);
}

void DrawBarRight(uint16_t x, uint16_t y, uint8_t len) {
  FillBar(uint16_t(uint32_t(y) * 320u + x), len);
}

void DrawBarLeft(uint16_t x, uint16_t y, uint8_t len) {
  FillBar(uint16_t(uint32_t(y) * 320u + x - len), len);
}

int16_t RibbonCentreX(uint8_t y, float period) {
  // The coprocessor divides, takes the sine and multiplies in its 64-bit
  // significand; the store to an integer rounds to nearest, ties to even.
  const long double s = std::sin(static_cast<long double>(y) / static_cast<long double>(period));
  return int16_t(160 + int16_t(std::nearbyint(58.0L * s)));
}

void RibbonSetUp() {
  ribbon::HeapMark = runtime::Mark();
  ribbon::BufSeg = AllocFrameBuffer();
  ClearRibbonBuffer(ribbon::BufSeg);
  machine::BiosSetMode(0x13);
  for (uint16_t i = 1; i <= 102; ++i) {
    const uint8_t half = uint8_t(i >> 1);
    SetRibbonColor(uint8_t(i), half, 0, half);
  }
  ribbon::RightLen = 1;
  ribbon::RightStep = +1;
  ribbon::LeftLen = 99;
  ribbon::LeftStep = +1;
  ribbon::Period = 20.0f;
  ribbon::PeriodStep = 0.5f;
}

void RibbonDrawFrame() {
  CopyRibbonBuffer(ribbon::BufSeg);
  ClearRibbonBuffer(ribbon::BufSeg);
  for (uint8_t y = 199; y >= 1; --y) DrawRow(y);
  StepPeriod();
}

void RibbonTearDown() {
  runtime::Release(ribbon::HeapMark);
}

void RibbonPart() {
  RibbonSetUp();
  do {
    RibbonDrawFrame();
    GetMusicPos(Order, Row);
  } while (Order != kEndOrder);
  RibbonTearDown();
}
