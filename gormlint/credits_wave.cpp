// One wave pass: frame after frame the heading and the band rows are drawn
// with their sine shifts until the music reaches the pass's exit order or
// Esc is held down.
#include "gormlint/credits_wave.h"

#include <cmath>
#include <cstring>

#include "machine/ports.h"
#include "musicsync/musicsync.h"
#include "render3d/fixed.h"
#include "runtime/services.h"

WaveLayoutData WaveLayout = {1, 24, {26, 75}, {48, 96}, 73};
WavePassState Wave;

namespace gormlint {
uint16_t Order = 0, Row = 0;
}  // namespace gormlint

namespace {

constexpr long double kFifth = 0.2L;
constexpr long double kHundredth = 0.01L;
constexpr uint8_t kEscPressed = 0x01;

bool TwoBands() {
  return WaveLayout.BandLast[1] > 0;
}

// The next angle index: WaveStep advances by one, kept modulo 180.
int NextAngle() {
  Wave.WaveStep = uint16_t((Wave.WaveStep + 1) % 180);
  return 2 * Wave.WaveStep;
}

long double Sin(int a) {
  return FromReal48(DegreeSinTable[a]);
}

// The nearest integer, ties to even, kept as a signed 16-bit shift (the
// low 16 bits of the rounded value).
int16_t Nearest(long double x) {
  return fixed::Wrap16(int32_t(uint32_t(uint64_t(std::llrint(x)))));
}

void StepCourse() {
  Wave.Phase = uint16_t((Wave.Phase + 6) % 180);
  Wave.WaveStep = Wave.Phase;
  if (Wave.TitleShift < 0) {
    Wave.TitleShift = int16_t(Wave.TitleShift + 2);
  } else {
    Wave.TitleAmp = ToReal48(FromReal48(Wave.TitleAmp) - kHundredth);
  }
  if (Wave.WaveSize < 40) Wave.WaveSize = int16_t(Wave.WaveSize + 2);
  if (Wave.SlideX > 0) Wave.SlideX = int16_t(Wave.SlideX - 2);
}

void DrawBandColumns() {
  const long double size = Wave.WaveSize;
  for (int16_t x = 0; x < 320; ++x) {
    const int a = NextAngle();
    const int16_t d = Nearest(Sin(a) * size * kFifth);
    if (TwoBands()) {
      WaveBandColumn(x, d, 2, int16_t(70 - WaveLayout.BandFirst[0]));
      const int a2 = (a + 145) % 360;
      const int16_t d2 = Nearest(Sin(a2) * size * kFifth);
      WaveBandColumn(x, d2, 3, int16_t(135 - WaveLayout.BandFirst[1]));
    } else {
      WaveBandColumn(x, d, 2, int16_t(120 - WaveLayout.BandFirst[0]));
    }
  }
}

void DrawBandRows() {
  const long double size = Wave.WaveSize;
  for (int16_t r = TwoBands() ? 40 : 100; r <= 180; ++r) {
    const int a = NextAngle();
    ShowBufferRow(r, fixed::Add16(Nearest(Sin(a) * size), Wave.SlideX));
  }
}

void DrawHeading() {
  const long double size = Wave.WaveSize, amp = FromReal48(Wave.TitleAmp);
  const int16_t base = int16_t((TwoBands() ? 10 : 40) - WaveLayout.TitleFirst);
  for (int16_t r = WaveLayout.TitleFirst; r <= WaveLayout.TitleLast; ++r) {
    const int a = NextAngle();
    ShowPictureRow(r, fixed::Add16(Nearest(Sin(a) * amp * size), Wave.TitleShift), base);
  }
}

}  // namespace

void WavePassStart() {
  Wave = WavePassState{};
  Wave.TitleAmp = ToReal48(1.0L);
  Wave.WaveSize = 2;
  Wave.TitleShift = -300;
  Wave.SlideX = 290;
}

void WaveFrame() {
  runtime::Delay(50);
  StepCourse();
  std::memset(CreditsBufferPixels(), 0, 64000);
  DrawBandColumns();
  DrawBandRows();
  DrawHeading();
  ++Wave.Frames;
}

bool WavePassEnds() {
  GetMusicPos(gormlint::Order, gormlint::Row);
  if (gormlint::Order == WaveLayout.ExitOrder) return true;
  return machine::In8(0x60) == kEscPressed;
}

void WavePass() {
  WavePassStart();
  do {
    WaveFrame();
  } while (!WavePassEnds());
}
