// The logo part: the emblem dissolves in pixel by pixel at one music
// position, and at a second one its four quadrants slide out to the screen's
// corners. Everything is drawn straight into mode 13h video memory, unpaced.
#include "opening/logo_part.h"

#include <cstdint>

#include "assets/opening_pictures.h"
#include "machine/bios_video.h"
#include "machine/video_memory.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "opening/parts.h"
#include "runtime/heap.h"
#include "runtime/services.h"

machine::FarPtr LogoSnapshot;

namespace {

constexpr uint16_t kScreenSeg = 0xA000;
constexpr uint32_t kScreenBytes = 64000;
constexpr uint16_t kHalfPixels = 32000;  // the upper half of the picture

uint16_t Order, Row;
uint16_t SplitY, SplitK;  // SplitToCorners' row counter and step

// The run time's block move and fill as they reach video memory: words,
// then the odd byte.
void MoveToScreen(uint16_t off, const uint8_t* src, uint16_t count) {
  machine::VideoCopyIn(kScreenSeg, off, src, count / 2u, 2);
  if (count % 2u)
    machine::VideoCopyIn(kScreenSeg, uint16_t(off + count - 1u), src + count - 1, 1, 1);
}

void ClearScreenBytes(uint16_t off, uint16_t count) {
  machine::VideoFill(kScreenSeg, off, 0, count / 2u, 2);
  if (count % 2u) machine::VideoWrite8(kScreenSeg, uint16_t(off + count - 1u), 0);
}

uint16_t RowOffset(uint16_t y) {
  return uint16_t(y * 320u);
}

void ClearRow(uint16_t y) {
  ClearScreenBytes(RowOffset(y), 320);
}

// Row by row, the left column and then the right one of each row.
void ClearColumnPair(uint16_t left, uint16_t right) {
  for (uint16_t y = 0; y < 200; ++y) {
    machine::VideoWrite8(kScreenSeg, uint16_t(RowOffset(y) + left), 0);
    machine::VideoWrite8(kScreenSeg, uint16_t(RowOffset(y) + right), 0);
  }
}

// Waits, reading the position again and again, until it is exactly (order, row).
void WaitForPosition(uint16_t order, uint16_t row) {
  do {
    GetMusicPos(Order, Row);
  } while (!(Order == order && Row == row));
}

// One row of each quadrant at step k: y counts from the centre outward.
void MoveQuadrantRows(const uint8_t* s, uint16_t y, uint16_t k) {
  const uint16_t n = uint16_t(160u - k);
  const uint16_t top = y, top_src = uint16_t(y + k);
  const uint16_t bottom = uint16_t(199u - y), bottom_src = uint16_t(199u - y - k);
  MoveToScreen(RowOffset(top), s + RowOffset(top_src) + k, n);
  MoveToScreen(uint16_t(RowOffset(top) + 160u + k), s + RowOffset(top_src) + 160, n);
  MoveToScreen(RowOffset(bottom), s + RowOffset(bottom_src) + k, n);
  MoveToScreen(uint16_t(RowOffset(bottom) + 160u + k), s + RowOffset(bottom_src) + 160, n);
}

void CopyScreenToSnapshot() {
  uint8_t* s = runtime::As<uint8_t>(LogoSnapshot);
  for (uint32_t i = 0; i < kScreenBytes; ++i) s[i] = machine::VideoRead8(kScreenSeg, uint16_t(i));
}

}  // namespace

void PutPixel(uint16_t X, uint16_t Y, uint8_t Color) {
  machine::VideoWrite8(kScreenSeg, uint16_t(Y * 320u + X), Color);
}

void SetLogoPalette() {
  SetStoredPalette(LogoPicture.palette);
}

void DissolveLogo() {
  const machine::FarPtr block = runtime::GetMem(kScreenBytes);
  uint16_t* list = runtime::As<uint16_t>(block);
  for (uint16_t i = 0; i < kHalfPixels; ++i) list[i] = i;
  uint16_t n = kHalfPixels;
  do {
    --n;
    const uint16_t r = runtime::Random(n);
    const uint16_t v = list[r];
    const uint16_t x = v % 320u, y = v / 320u;
    PutPixel(x, y, LogoPicture.pixels[v]);
    PutPixel(x, uint16_t(y + 100u), LogoPicture.pixels[v + kHalfPixels]);
    list[r] = list[n];
  } while (n != 0);
  runtime::FreeMem(block, kScreenBytes);
}

void SplitToCorners() {
  const uint8_t* s = runtime::As<uint8_t>(LogoSnapshot);
  ClearScreenBytes(31680, 640);  // rows 99 and 100
  ClearColumnPair(159, 160);
  for (SplitK = 1; SplitK <= 99; ++SplitK) {
    for (SplitY = 0; SplitY <= 99u - SplitK; ++SplitY) MoveQuadrantRows(s, SplitY, SplitK);
    ClearRow(uint16_t(99u - SplitK));
    ClearRow(uint16_t(100u + SplitK));
    ClearColumnPair(uint16_t(159u - SplitK), uint16_t(160u + SplitK));
  }
}

void LogoPart() {
  machine::BiosSetMode(0x13);
  SetLogoPalette();
  runtime::Randomize();
  WaitForPosition(3, 48);
  DissolveLogo();
  WaitForPosition(7, 50);
  LogoSnapshot = runtime::GetMem(kScreenBytes);
  CopyScreenToSnapshot();
  SplitToCorners();
  runtime::FreeMem(LogoSnapshot, kScreenBytes);
  do {
    GetMusicPos(Order, Row);
  } while (Order < 8);
}
