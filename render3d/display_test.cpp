// The frame-buffer and display routines: clear, copy to the screen,
// smoothing, one colour register and the mode switch; PHONG's two settings.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/clock.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/video_memory.h"
#include "render3d/render3d.h"
#include "runtime/testing.h"

namespace {

constexpr uint16_t kSeg = 0x3000;

// Gives each test a freshly booted machine and b, a direct pointer to segment kSeg. The pointer is
// taken after the boot, and all 65536 bytes are zeroed, including the 1536 past the 64000 pixels.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::BootTestMachine();
    b = machine::SegBase(kSeg);
    std::memset(b, 0, 65536);
  }
  uint8_t* b = nullptr;
};

TEST_F(DisplayTest, ClearBufferZeroesExactly64000Bytes) {
  // A non-zero fill tells cleared bytes from untouched ones on both sides of offset 64000.
  std::memset(b, 0x5A, 65536);
  ClearBuffer(kSeg);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(b[i], 0) << i;
  for (int i = 64000; i < 65536; ++i) ASSERT_EQ(b[i], 0x5A) << i;
}

TEST_F(DisplayTest, CopyBufferToScreenFillsModeThirteenMemoryAt16000Dwords) {
  SetVideoMode(1);
  // The i >> 9 term breaks the 256-byte period of i * 31, so a copy shifted by 512 bytes would not
  // match.
  for (int i = 0; i < 64000; ++i) b[i] = uint8_t(i * 31 + (i >> 9));
  // Read after the mode switch, so the difference holds the cost of the copy alone: 64000 / 4 =
  // 16000 dwords.
  const int64_t before = machine::NowNs();
  CopyBufferToScreen(kSeg);
  EXPECT_EQ(machine::NowNs() - before, 16000 * machine::CostNs(machine::Cost::kVideoDword));
  for (uint16_t o : {uint16_t(0), uint16_t(1), uint16_t(320), uint16_t(40001), uint16_t(63999)})
    EXPECT_EQ(machine::VideoRead8(0xA000, o), b[o]) << o;
}

TEST_F(DisplayTest, SmoothingAllZeroStaysZero) {
  SmoothBuffer(kSeg);
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(b[i], 0);
}

TEST_F(DisplayTest, SinglePixelOf255SmoothsTo62AtFourPlaces) {
  b[10 * 320 + 100] = 255;
  SmoothBuffer(kSeg);
  // The pixel at offset 3300 is a source for offsets 3300, 3300 - 318, 3300 - 640 and 3300 - 321.
  // Each sum is 255, and 255 >> 2 = 63, less 1, is 62.
  const int lit[][2] = {{10, 100}, {9, 102}, {8, 100}, {9, 99}};
  int count = 0;
  for (int i = 0; i < 64000; ++i)
    if (b[i] != 0) ++count;
  EXPECT_EQ(count, 4);
  for (auto& p : lit) EXPECT_EQ(b[p[0] * 320 + p[1]], 62) << p[0] << "," << p[1];
}

TEST_F(DisplayTest, SmoothingFollowsTheFormulaInPlace) {
  for (int i = 0; i < 64000; ++i) b[i] = uint8_t((i * 2654435761u) >> 24);
  // The sources lie at or after p, so an ascending pass in place still reads original values; the
  // copy stands in for them.
  std::vector<uint8_t> old(b, b + 64000);
  SmoothBuffer(kSeg);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      const int p = y * 320 + x;
      int want = old[p];
      if (y <= 189 && x >= 65 && x <= 318) {
        want = (old[p] + old[p + 318] + old[p + 640] + old[p + 321]) >> 2;
        // A zero average is left alone, as the decrement would wrap it to 255.
        if (want) --want;
      }
      ASSERT_EQ(b[p], want) << x << "," << y;
    }
}

TEST_F(DisplayTest, SmoothingNeverTouchesColumn40OrRow195AndStaysBelow255) {
  // Four sources of 255 average to 255 and drop to 254, so a pixel still at 255 was not processed.
  // Column 319 is just outside the window.
  std::memset(b, 255, 64000);
  SmoothBuffer(kSeg);
  for (int y = 0; y < 200; ++y) ASSERT_EQ(b[y * 320 + 40], 255) << y;
  for (int x = 0; x < 320; ++x) ASSERT_EQ(b[195 * 320 + x], 255) << x;
  for (int y = 0; y <= 189; ++y)
    for (int x = 65; x <= 318; ++x) ASSERT_LE(b[y * 320 + x], 254);
  EXPECT_EQ(b[0 * 320 + 319], 255);
}

TEST_F(DisplayTest, SetColorWritesIndexThenRedGreenBlue) {
  // Tracing starts here so that port writes made during the boot stay out of the comparison.
  machine::SetPortTrace(true);
  SetColor(5, 63, 0, 0);
  const std::vector<machine::PortEvent> trace = machine::TakePortTrace();
  machine::SetPortTrace(false);
  using machine::PortEvent;
  const std::vector<PortEvent> want = {{PortEvent::kOut8, 0x3C8, 0x05},
                                       {PortEvent::kOut8, 0x3C9, 0x3F},
                                       {PortEvent::kOut8, 0x3C9, 0x00},
                                       {PortEvent::kOut8, 0x3C9, 0x00}};
  EXPECT_EQ(trace, want);
  EXPECT_EQ(machine::State().vga.dac[5][0], 63);
}

TEST_F(DisplayTest, SetVideoModeOneIsGraphicsAnyOtherValueText) {
  struct Case {
    uint8_t arg, mode;
  };
  for (Case c : {Case{1, 0x13}, Case{0, 0x03}, Case{2, 0x03}, Case{255, 0x03}}) {
    SetVideoMode(c.arg);
    EXPECT_EQ(machine::State().vga.bios_mode, c.mode) << int(c.arg);
    // Byte 0040:0049 is where the BIOS data area keeps the current video mode, so it has to agree
    // with the state.
    EXPECT_EQ(machine::SegBase(0x0040)[0x49], c.mode) << int(c.arg);
  }
}

TEST_F(DisplayTest, PhongSettingsSingleScanAnd480LineSync) {
  // The mode is set before tracing starts, which leaves three writes to compare: the CRTC index,
  // its data and the miscellaneous output register.
  SetVideoMode(1);
  machine::SetPortTrace(true);
  DisableScanDoubling();
  Set480LineSync();
  const std::vector<machine::PortEvent> trace = machine::TakePortTrace();
  machine::SetPortTrace(false);
  using machine::PortEvent;
  const std::vector<PortEvent> want = {{PortEvent::kOut8, 0x3D4, 0x09},
                                       {PortEvent::kOut8, 0x3D5, 0x00},
                                       {PortEvent::kOut8, 0x3C2, 0xE3}};
  EXPECT_EQ(trace, want);
  EXPECT_EQ(machine::State().vga.crtc[0x09], 0x00);
  // The CRT timing is mode 13h's: 400 lines at about 70 Hz.
  EXPECT_EQ(machine::VgaTiming().display_lines, 400);
  EXPECT_EQ(machine::VgaTiming().lines_total, 449);
}

}  // namespace
