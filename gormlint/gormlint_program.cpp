// GORMLINT's main sequence: the sine table, mode 13h, the buffer and the
// picture, the two passes, and text mode at the end.
#include <algorithm>
#include <cmath>

#include "gormlint/credits_wave.h"
#include "machine/bios_video.h"
#include "machine/video_memory.h"

Real48 DegreeSinTable[360];

namespace {

// The extended-precision value nearest to pi (64-bit significand).
constexpr long double kPi = 0xC.90FDAA22168C235p-2L;

}  // namespace

void BuildDegreeSinTable() {
  for (int i = 0; i < 360; ++i) {
    const long double x = static_cast<long double>(i) * kPi / 180.0L;
    DegreeSinTable[i] = ToReal48(std::sin(x));
  }
}

void SetFirstPassLayout() {
  WaveLayout = WaveLayoutData{1, 24, {26, 75}, {48, 96}, 73};
}
void SetSecondPassLayout() {
  WaveLayout = WaveLayoutData{146, 168, {170, 0}, {192, 0}, 82};
}

void GormlintMain() {
  BuildDegreeSinTable();
  machine::BiosSetMode(0x13);
  AllocCreditsBuffer();
  InitCreditsPicture();
  std::fill_n(CreditsBufferPixels(), 64000, uint8_t{0});
  WavePass();
  SetSecondPassLayout();
  machine::VideoFill(0xA000, 0, 0, 64000, 1);
  WavePass();
  FreeCreditsBuffer();
  machine::BiosSetMode(0x03);
}
