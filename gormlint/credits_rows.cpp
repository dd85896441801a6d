// The credits picture, the off-screen buffer and the row copies onto the
// mode 13h screen: every shown row is one block move and one fill.
#include <cstring>

#include "assets/credits_picture.h"
#include "gormlint/credits_wave.h"
#include "machine/ports.h"
#include "machine/video_memory.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kScreenSeg = 0xA000;
constexpr int kWidth = 320, kHeight = 200;
constexpr uint32_t kBufferBytes = 64000;

uint16_t PictureSeg = 0;
const uint8_t* PicturePixels = nullptr;
machine::FarPtr BufferBlock{};
uint8_t* BufferPixels = nullptr;

// Screen row dst := src shifted right by shift (left when negative), the
// uncovered pixels 0.
void ShowShiftedRow(int dst, const uint8_t* src, int shift) {
  // Row 199 starts at 63680, so every offset within the 200 rows fits 16 bits.
  const auto off = uint16_t(dst * kWidth);
  // Nothing of the row stays visible here, and the lengths computed below would be zero or
  // negative.
  if (shift >= kWidth || shift <= -kWidth) {
    machine::VideoFill(kScreenSeg, off, 0, kWidth, 1);
  } else if (shift > 0) {
    machine::VideoCopyIn(kScreenSeg, uint16_t(off + shift), src, uint32_t(kWidth - shift), 1);
    machine::VideoFill(kScreenSeg, off, 0, uint32_t(shift), 1);
  } else {
    // A shift of -20 keeps 300 pixels, read from src + 20, and blanks the last 20. Shift 0 also
    // lands here: a full copy and a fill of length 0.
    const int kept = kWidth + shift;
    machine::VideoCopyIn(kScreenSeg, off, src - shift, uint32_t(kept), 1);
    machine::VideoFill(kScreenSeg, uint16_t(off + kept), 0, uint32_t(-shift), 1);
  }
}

}  // namespace

void LoadCreditsPicture() {
  PictureSeg = runtime::PlaceStatic(&CreditsPicture, sizeof CreditsPicture).seg;
}

void InitCreditsPicture() {
  PicturePixels = runtime::As<uint8_t>(machine::FarPtr{PictureSeg, 0});
  // The 768 palette bytes follow the 64000 pixels directly.
  const uint8_t* palette = PicturePixels + kWidth * kHeight;
  // The index is set once; the DAC moves on by itself after each three data writes.
  machine::Out8(0x3C8, 0);
  for (int i = 0; i < 768; ++i) machine::Out8(0x3C9, palette[i]);
}

void AllocCreditsBuffer() {
  BufferBlock = runtime::GetMem(kBufferBytes);
  BufferPixels = runtime::As<uint8_t>(BufferBlock);
}

void FreeCreditsBuffer() {
  runtime::FreeMem(BufferBlock, kBufferBytes);
  BufferPixels = nullptr;
}

uint8_t* CreditsBufferPixels() {
  return BufferPixels;
}
const uint8_t* CreditsPicturePixels() {
  return PicturePixels;
}

// Band counts from 2. Rows landing off the buffer are dropped: i = 150 with Base 30 and Shift 25
// gives 205, which is skipped. Buffer pixels not hit keep their old value.
void WaveBandColumn(int16_t X, int16_t Shift, int16_t Band, int16_t Base) {
  const int first = WaveLayout.BandFirst[Band - 2], last = WaveLayout.BandLast[Band - 2];
  for (int i = first; i <= last; ++i) {
    const int dst = i + Base + Shift;
    if (dst < 0 || dst >= kHeight) continue;
    BufferPixels[dst * kWidth + X] = PicturePixels[i * kWidth + X];
  }
}

void ShowBufferRow(int16_t Row, int16_t Shift) {
  ShowShiftedRow(Row, BufferPixels + Row * kWidth, Shift);
}

// Row picks the source row and Row + Base the screen row, which must stay within 0..199 because
// nothing clips it.
void ShowPictureRow(int16_t Row, int16_t Shift, int16_t Base) {
  ShowShiftedRow(Row + Base, PicturePixels + Row * kWidth, Shift);
}
