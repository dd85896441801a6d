// The credits wave on a booted test machine: the 6-byte reals, the row
// copies, the band columns, and frames of a pass followed one by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "assets/credits_picture.h"
#include "gormlint/credits_wave.h"
#include "machine/bios_video.h"
#include "machine/keyboard.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "machine/video_memory.h"
#include "objects/testkit.h"

namespace {

// The mode 13h screen as the processor reads it.
struct ScreenReader {
  uint8_t operator[](int off) const { return machine::VideoRead8(0xA000, uint16_t(off)); }
  std::vector<uint8_t> RowAt(int row) const {
    std::vector<uint8_t> out(320);
    for (int x = 0; x < 320; ++x) out[size_t(x)] = (*this)[row * 320 + x];
    return out;
  }
};
ScreenReader Screen() {
  return {};
}
std::vector<uint8_t> PictureRow(int row, int from = 0) {
  const uint8_t* p = CreditsPicturePixels() + row * 320;
  return std::vector<uint8_t>(p + from, p + 320);
}

class WaveTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(72, 0); }
  void TearDown() override { FreeCreditsBuffer(); }
  static void Start(uint16_t order, uint16_t row) {
    objects_test::BootMachine(objects_test::TestConfig(order, row));
    LoadCreditsPicture();
    BuildDegreeSinTable();
    SetFirstPassLayout();
    machine::BiosSetMode(0x13);
    AllocCreditsBuffer();
    InitCreditsPicture();
  }
};

TEST(Real48Test, EncodingsOfOneAndMinusOneAndZero) {
  const Real48 one = ToReal48(1.0L), minus = ToReal48(-1.0L), zero = ToReal48(0.0L);
  EXPECT_EQ(std::vector<uint8_t>(one.b, one.b + 6), (std::vector<uint8_t>{129, 0, 0, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(minus.b, minus.b + 6),
            (std::vector<uint8_t>{129, 0, 0, 0, 0, 0x80}));
  EXPECT_EQ(zero.b[0], 0);
  EXPECT_EQ(FromReal48(one), 1.0L);
  EXPECT_EQ(FromReal48(minus), -1.0L);
}

TEST(Real48Test, RoundsToFortyBitsTiesAwayFromZero) {
  const long double ulp = std::ldexp(1.0L, -39);  // of values in [1, 2)
  struct Case {
    long double in, out;
  };
  const Case cases[] = {
      {1 + ulp / 2, 1 + ulp},
      {-(1 + ulp / 2), -(1 + ulp)},
      {1 + ulp / 2 - ulp / 1024, 1.0L},
      {1 + 3 * ulp / 2, 1 + 2 * ulp},
      {2 - ulp / 2, 2.0L},
      {0.75L, 0.75L},
  };
  for (const Case& c : cases) EXPECT_EQ(FromReal48(ToReal48(c.in)), c.out) << double(c.in);
}

TEST(Real48Test, DegreeSinTableIsTheSineRoundedToFortyBits) {
  BuildDegreeSinTable();
  EXPECT_EQ(FromReal48(DegreeSinTable[0]), 0.0L);
  EXPECT_EQ(FromReal48(DegreeSinTable[30]), 0.5L);
  EXPECT_EQ(FromReal48(DegreeSinTable[90]), 1.0L);
  EXPECT_EQ(FromReal48(DegreeSinTable[270]), -1.0L);
  for (int i = 0; i < 360; ++i) {
    const double s = std::sin(i * 3.14159265358979323846 / 180.0);
    EXPECT_NEAR(double(FromReal48(DegreeSinTable[i])), s, 1e-11) << i;
  }
}

// Screen row 50 after a copy of a patterned row with each shift: the rule
// of the row copy, pixel by pixel.
TEST_F(WaveTest, RowCopyShifts) {
  uint8_t* buf = CreditsBufferPixels();
  for (int x = 0; x < 320; ++x) buf[50 * 320 + x] = uint8_t(x % 250 + 1);
  for (int shift : {0, 1, 319, -319, -1, 320, -320, 5000, -5000, 160, -160}) {
    machine::VideoFill(0xA000, 50 * 320, 0xEE, 320, 1);
    ShowBufferRow(50, int16_t(shift));
    for (int x = 0; x < 320; ++x) {
      const int src = x - shift;
      const uint8_t want = src >= 0 && src < 320 ? buf[50 * 320 + src] : 0;
      ASSERT_EQ(Screen()[50 * 320 + x], want) << "shift " << shift << " x " << x;
    }
  }
  // 319 keeps one source pixel at the right end, -319 one at the left end.
  ShowBufferRow(50, 319);
  EXPECT_EQ(Screen()[50 * 320 + 319], buf[50 * 320]);
  ShowBufferRow(50, -319);
  EXPECT_EQ(Screen()[50 * 320], buf[50 * 320 + 319]);
}

TEST_F(WaveTest, PictureRowLandsAtRowPlusBase) {
  ShowPictureRow(12, 0, 40 - 12);
  EXPECT_EQ(Screen().RowAt(40), PictureRow(12));
  ShowPictureRow(12, -3, 2);
  std::vector<uint8_t> want = PictureRow(12, 3);
  want.resize(320, 0);
  EXPECT_EQ(Screen().RowAt(14), want);
  EXPECT_NE(std::count(want.begin(), want.end(), credits::kLetter), 0);
  EXPECT_EQ(std::memcmp(CreditsPicturePixels(), CreditsPicture.pixels, 64000), 0);
}

TEST_F(WaveTest, BandColumnSkipsRowsOutsideTheBuffer) {
  uint8_t* buf = CreditsBufferPixels();
  std::memset(buf, 0x55, 64000);
  // Band 2 is rows 26..48: with base 160 rows 186..199 are written, the
  // rest would land below the buffer.
  WaveBandColumn(100, 0, 2, 160);
  for (int y = 0; y < 200; ++y) {
    const int src = y - 160;
    const uint8_t want = src >= 26 && src <= 48 ? CreditsPicturePixels()[src * 320 + 100] : 0x55;
    ASSERT_EQ(buf[y * 320 + 100], want) << y;
  }
  // First greater than last: nothing.
  WaveLayout.BandFirst[1] = 5;
  WaveLayout.BandLast[1] = 4;
  std::memset(buf, 0x55, 64000);
  WaveBandColumn(100, 0, 3, 0);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(buf[y * 320 + 100], 0x55) << y;
}

TEST_F(WaveTest, FirstFrameValuesAndPositions) {
  WavePassStart();
  WaveFrame();
  EXPECT_EQ(Wave.WaveSize, 4);
  EXPECT_EQ(Wave.SlideX, 288);
  EXPECT_EQ(Wave.TitleShift, -298);
  EXPECT_EQ(FromReal48(Wave.TitleAmp), 1.0L);
  // The heading (screen rows 10..33) lies off the left edge but for its
  // first columns, the band rows (40..180) off the right edge.
  for (int y = 10; y <= 33; ++y) {
    for (int x = 30; x < 320; ++x) ASSERT_EQ(Screen()[y * 320 + x], 0) << x << "," << y;
  }
  for (int y = 40; y <= 180; ++y) {
    for (int x = 0; x < 280; ++x) ASSERT_EQ(Screen()[y * 320 + x], 0) << x << "," << y;
  }
}

// Buffer rows holding band pixels, over the first frames of a pass.
std::vector<bool> BandRowsUsed(int frames) {
  std::vector<bool> used(200, false);
  WavePassStart();
  for (int f = 0; f < frames; ++f) {
    WaveFrame();
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x)
        used[size_t(y)] = used[size_t(y)] || CreditsBufferPixels()[y * 320 + x];
    }
  }
  return used;
}

// Every row of the bands painted (in the program's copy of the picture), so
// that the displacement alone decides which buffer rows are reached.
void FillBandRows() {
  auto* pic = const_cast<uint8_t*>(CreditsPicturePixels());
  for (int y = 26; y <= 192; ++y) {
    if (y <= 48 || (y >= 75 && y <= 96) || y >= 170)
      std::memset(pic + y * 320, credits::kLetter, 320);
  }
}

TEST_F(WaveTest, BandRowsStayInsideTheShownRows) {
  FillBandRows();
  std::vector<bool> used = BandRowsUsed(40);
  for (int y = 0; y < 200; ++y) {
    EXPECT_EQ(used[size_t(y)], (y >= 62 && y <= 100) || (y >= 127 && y <= 164)) << y;
  }
  SetSecondPassLayout();
  used = BandRowsUsed(40);
  for (int y = 0; y < 200; ++y) EXPECT_EQ(used[size_t(y)], y >= 112 && y <= 150) << y;
}

bool HeadingUnshifted() {
  for (int r = 1; r <= 24; ++r) {
    if (Screen().RowAt(r + 9) != PictureRow(r)) return false;
  }
  return true;
}

TEST_F(WaveTest, HeadingStandsStillAtFrame250AndWobblesAround) {
  WavePassStart();
  bool still_245 = true;
  for (int f = 1; f <= 250; ++f) {
    WaveFrame();
    if (f == 245) still_245 = HeadingUnshifted();
  }
  EXPECT_FALSE(still_245);
  EXPECT_TRUE(HeadingUnshifted());
  EXPECT_NEAR(double(FromReal48(Wave.TitleAmp)), 0.0, 1e-9);
}

// The true angle counter of the Part, never wrapped, against the program's
// rows after thousands of frames.
int Nearest(long double x) {
  return int(std::llrint(x));
}
long double S(int64_t wave_step) {
  return FromReal48(DegreeSinTable[(2 * wave_step) % 360]);
}

TEST_F(WaveTest, WaveRunsOnWithoutAJumpAfterThousandsOfFrames) {
  constexpr int kFrames = 2000;
  WavePassStart();
  long double amp = 1.0L;
  for (int f = 1; f <= kFrames; ++f) {
    WaveFrame();
    if (f > 150) amp = FromReal48(ToReal48(amp - 0.01L));
  }
  EXPECT_EQ(Wave.Frames, uint32_t(kFrames));
  const int64_t f = kFrames;
  const uint8_t* buf = CreditsBufferPixels();
  for (int r = 40; r <= 180; ++r) {
    const int shift = Nearest(S(6 * f + 321 + (r - 40)) * 40);
    for (int x = 0; x < 320; ++x) {
      const int src = x - shift;
      ASSERT_EQ(Screen()[r * 320 + x], src >= 0 && src < 320 ? buf[r * 320 + src] : 0)
          << r << "," << x;
    }
  }
  for (int r = 1; r <= 24; ++r) {
    const int shift = Nearest(S(6 * f + 321 + 141 + (r - 1)) * amp * 40);
    for (int x = 0; x < 320; ++x) {
      const int src = x - shift;
      const uint8_t want = src >= 0 && src < 320 ? CreditsPicturePixels()[r * 320 + src] : 0;
      ASSERT_EQ(Screen()[(r + 9) * 320 + x], want) << r << "," << x;
    }
  }
}

TEST_F(WaveTest, EscEndsEachPassAfterTheFrameInProgress) {
  machine::KeyboardPress(0x01);
  WavePass();
  EXPECT_EQ(Wave.Frames, 1u);
  SetSecondPassLayout();
  WavePass();
  EXPECT_EQ(Wave.Frames, 1u);
}

TEST_F(WaveTest, OtherKeysDoNotEndThePass) {
  machine::KeyboardPress(0x81);  // Esc released
  WavePassStart();
  WaveFrame();
  EXPECT_FALSE(WavePassEnds());
}

TEST_F(WaveTest, ExitOrderAlreadyReachedDrawsOneFrame) {
  FreeCreditsBuffer();
  Start(73, 0);
  WavePass();
  EXPECT_EQ(Wave.Frames, 1u);
  EXPECT_EQ(Wave.Phase, 6);
}

}  // namespace
