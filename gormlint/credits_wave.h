// GORMLINT: the credits picture shown in two wave passes, the heading
// sliding in from the left with a dying and returning wobble, the name
// lines waving in from the right through an off-screen buffer.
#pragma once
#include <cstdint>

#include "gormlint/real48.h"

// Where the current pass takes its rows from; the initial contents are the
// first pass's, GormlintMain writes the second pass's between the passes.
struct WaveLayoutData {
  uint8_t TitleFirst, TitleLast;
  uint8_t BandFirst[2];  // bands 2 and 3
  uint8_t BandLast[2];
  uint16_t ExitOrder;
};
extern WaveLayoutData WaveLayout;
void SetFirstPassLayout();
void SetSecondPassLayout();

// sin(i degrees) for i = 0..359, built by BuildDegreeSinTable.
extern Real48 DegreeSinTable[360];
void BuildDegreeSinTable();

// The program's entry (its body, after the start-up).
void GormlintMain();
void WavePass();

// The row routines: band columns into the buffer, buffer rows and picture
// rows onto the mode 13h screen.
void WaveBandColumn(int16_t X, int16_t Shift, int16_t Band, int16_t Base);
void ShowBufferRow(int16_t Row, int16_t Shift);
void ShowPictureRow(int16_t Row, int16_t Shift, int16_t Base);
void InitCreditsPicture();

// The picture is built into the program: LoadCreditsPicture places it in the
// load image as the loader would. The buffer is the one 64,000-byte heap block.
void LoadCreditsPicture();
void AllocCreditsBuffer();
void FreeCreditsBuffer();
uint8_t* CreditsBufferPixels();
const uint8_t* CreditsPicturePixels();

// The state of the pass in progress (kept at module level so that tests can
// follow it frame by frame). Phase and WaveStep are kept modulo 180: only
// (2 x WaveStep) mod 360 is ever used.
struct WavePassState {
  Real48 TitleAmp;
  int16_t WaveSize, TitleShift, SlideX;
  uint16_t Phase, WaveStep;
  uint32_t Frames;  // frames drawn in this pass
};
extern WavePassState Wave;
// WavePass in steps: the start of a pass, one frame's drawing (delay
// included), and the end test after it.
void WavePassStart();
void WaveFrame();
bool WavePassEnds();

namespace gormlint {
// The music position as last read.
extern uint16_t Order, Row;
}  // namespace gormlint
