// The ribbon part on a booted test machine: the meeting columns, the bar
// lengths row by row and frame by frame, the period's swing, the palette, and
// whole part runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/bios_video.h"
#include "machine/png.h"
#include "machine/scanout.h"
#include "machine/state.h"
#include "machine/video_memory.h"
#include "musicsync/musicsync.h"
#include "objects/testkit.h"
#include "opening/ribbon_part.h"
#include "runtime/heap.h"

namespace {

constexpr uint32_t kFrameBytes = 64000;

// The segment is looked up on each call, and the pointer is good only between RibbonSetUp, which
// allocates the buffer, and RibbonTearDown.
const uint8_t* Frame() {
  return machine::SegBase(ribbon::BufSeg);
}

// Compares colour numbers, not DAC colours: a pixel of number 1 counts as lit although the ramp
// makes it black.
bool ScreenIsBlack() {
  for (uint32_t i = 0; i < kFrameBytes; ++i) {
    if (machine::VideoRead8(0xA000, uint16_t(i)) != 0) return false;
  }
  return true;
}

class RibbonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig(14, 0));
    // Taken after the boot and before the part allocates, so an equal mark after RibbonTearDown
    // shows that the frame buffer was released.
    mark_ = runtime::Mark();
  }
  machine::FarPtr mark_;
};

TEST(RibbonCentreTest, FirstFrameColumns) {
  // Row 199: sin(199 / 20) is about -0.501, times 58 is -29.1, rounded to -29, and 160 - 29 = 131.
  const struct {
    uint8_t y;
    int16_t x;
  } cases[] = {{199, 131}, {198, 133}, {197, 136}, {100, 104}, {1, 163}};
  for (const auto& c : cases) EXPECT_EQ(RibbonCentreX(c.y, 20.0f), c.x) << int(c.y);
}

TEST(RibbonCentreTest, EveryPeriodKeepsTheColumnsIn102To218) {
  // Half steps are exact in a float, so the loop reaches 60.5 itself. With a longest bar of 101,
  // these columns keep both bars inside the row: 102 - 101 = 1 and 218 + 101 = 319.
  for (float p = 14.5f; p <= 60.5f; p += 0.5f) {
    for (int y = 1; y <= 199; ++y) {
      const int16_t x = RibbonCentreX(uint8_t(y), p);
      ASSERT_GE(x, 102);
      ASSERT_LE(x, 218);
    }
  }
}

TEST_F(RibbonTest, SetUpSetsTheRampAndLeavesTheRestOfTheModesPalette) {
  // The mode is set here first to record its default palette, because RibbonSetUp overwrites
  // registers 1 to 102 right after setting it.
  machine::BiosSetMode(0x13);
  uint8_t defaults[256][3];
  std::memcpy(defaults, machine::State().vga.dac, sizeof defaults);
  RibbonSetUp();
  const auto& dac = machine::State().vga.dac;
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  for (int i = 0; i < 256; ++i) {
    const bool ramp = i >= 1 && i <= 102;
    const uint8_t h = uint8_t(i >> 1);
    EXPECT_EQ(dac[i][0], ramp ? h : defaults[i][0]) << i;
    EXPECT_EQ(dac[i][1], ramp ? 0 : defaults[i][1]) << i;
    EXPECT_EQ(dac[i][2], ramp ? h : defaults[i][2]) << i;
  }
  RibbonTearDown();
  EXPECT_EQ(runtime::Mark(), mark_);
}

TEST_F(RibbonTest, BarsCoverTheirColumnsInTheirOwnColour) {
  RibbonSetUp();
  const struct {
    bool right;
    uint16_t x, y;
    uint8_t len;
    uint16_t first;  // first offset written
  } cases[] = {
      {true, 10, 3, 0, 970}, {true, 200, 50, 101, 16200}, {false, 200, 50, 101, 16099},
      {false, 5, 0, 0, 5},   {false, 2, 0, 5, 65533},  // the offset wraps at 16 bits
  };
  for (const auto& c : cases) {
    uint8_t* b = machine::SegBase(ribbon::BufSeg);
    // Filling all 64 KB with a value no case draws exposes stray writes anywhere in the segment,
    // and lets the single 0 byte of a length 0 bar be seen.
    std::memset(b, 0xEE, 65536);
    if (c.right) {
      DrawBarRight(c.x, c.y, c.len);
    } else {
      DrawBarLeft(c.x, c.y, c.len);
    }
    for (uint32_t off = 0; off < 65536; ++off) {
      // The 16-bit difference follows the wrap: with first 65533, offset 2 gives 5 and lies
      // inside, offset 3 gives 6 and lies outside.
      const bool in = uint16_t(off - c.first) <= c.len;
      ASSERT_EQ(b[off], in ? c.len : 0xEE) << off;
    }
  }
  ClearRibbonBuffer(ribbon::BufSeg);
  RibbonTearDown();
}

TEST_F(RibbonTest, FirstFrameOnScreenIsBlackAndTheBufferHoldsTheFirstRibbon) {
  RibbonSetUp();
  RibbonDrawFrame();
  EXPECT_TRUE(ScreenIsBlack());
  // Rows are drawn from 199 upwards; the left length turns only after reaching 101, so row 196 is
  // back at 100.
  const struct {
    uint8_t y;
    uint8_t right, left;
  } rows[] = {{199, 1, 99}, {198, 2, 100}, {197, 3, 101}, {196, 4, 100}};
  for (const auto& r : rows) {
    const int cx = RibbonCentreX(r.y, 20.0f);
    const uint8_t* row = Frame() + r.y * 320;
    for (int x = 0; x < 320; ++x) {
      uint8_t want = 0;
      if (x > cx && x <= cx + r.right) want = r.right;
      // Tested last because DrawRow draws the left bar over the right one: the meeting column
      // holds the left length.
      if (x >= cx - r.left && x <= cx) want = r.left;
      ASSERT_EQ(row[x], want) << "row " << int(r.y) << " column " << x;
    }
  }
  // The next frame shows it.
  RibbonDrawFrame();
  EXPECT_FALSE(ScreenIsBlack());
  EXPECT_EQ(machine::VideoRead8(0xA000, 199 * 320 + 131), 99);
  RibbonTearDown();
}

// The lengths run 0..101 and back in 202 rows and a frame takes 199 of them:
// each frame shows the previous frame's lengths three rows further up.
TEST_F(RibbonTest, LengthPatternMovesUpThreeRowsAFrame) {
  RibbonSetUp();
  std::vector<uint8_t> right(200), left(200);
  // Read before the draw, since RibbonDrawFrame steps the period once the rows are done.
  float period = ribbon::Period;
  RibbonDrawFrame();
  for (int y = 1; y <= 199; ++y) {
    const int cx = RibbonCentreX(uint8_t(y), period);
    // Column cx + 1 belongs to the right bar alone. At length 0 that bar covers only cx, and the
    // cleared 0 found here still equals the length.
    right[size_t(y)] = Frame()[y * 320 + cx + 1];
    left[size_t(y)] = Frame()[y * 320 + cx];
  }
  for (int frame = 1; frame < 4; ++frame) {
    period = ribbon::Period;
    RibbonDrawFrame();
    // Stops at 196 because row y is compared with row y + 3 of the previous frame; rows 197 to 199
    // have no earlier counterpart.
    for (int y = 1; y <= 196; ++y) {
      const int cx = RibbonCentreX(uint8_t(y), period);
      ASSERT_EQ(Frame()[y * 320 + cx + 1], right[size_t(y + 3)]) << frame << " row " << y;
      ASSERT_EQ(Frame()[y * 320 + cx], left[size_t(y + 3)]) << frame << " row " << y;
    }
    for (int y = 1; y <= 199; ++y) {
      const int cx = RibbonCentreX(uint8_t(y), period);
      right[size_t(y)] = Frame()[y * 320 + cx + 1];
      left[size_t(y)] = Frame()[y * 320 + cx];
    }
  }
  RibbonTearDown();
}

TEST_F(RibbonTest, PeriodSwingsBetween14And60AndAHalf) {
  RibbonSetUp();
  std::vector<float> used;
  for (int k = 0; k < 260; ++k) {
    used.push_back(ribbon::Period);
    RibbonDrawFrame();
    // Column 0 stays clear because the leftmost reach is 102 - 101 = 1, and row 0 because the draw
    // loop ends at row 1.
    for (int y = 0; y < 200; ++y) ASSERT_EQ(Frame()[y * 320], 0) << "frame " << k;
    for (int x = 0; x < 320; ++x) ASSERT_EQ(Frame()[x], 0) << "frame " << k;
    if (k == 80) {  // after 81 frames
      EXPECT_EQ(ribbon::Period, 60.5f);
      EXPECT_EQ(ribbon::PeriodStep, -0.5f);
    }
  }
  EXPECT_EQ(used[0], 20.0f);
  EXPECT_EQ(used[81], 60.5f);
  // 60.0 is not above the limit of 60, so the step keeps its new sign on the way back instead of
  // flipping again; 15.0 does the same at the lower end.
  EXPECT_EQ(used[82], 60.0f);
  // Down from 60.5 by 92 steps to 14.5, then up again.
  EXPECT_EQ(used[81 + 92], 14.5f);
  EXPECT_EQ(used[81 + 93], 15.0f);
  for (float p : used) {
    EXPECT_GE(p, 14.5f);
    EXPECT_LE(p, 60.5f);
  }
  RibbonTearDown();
}

TEST_F(RibbonTest, StartedAtOrder18DrawsOneFrameAndShowsTheBlackOne) {
  objects_test::BootMachine(objects_test::TestConfig(18, 0));
  // The second boot replaces the machine from SetUp, so the mark is taken anew rather than read
  // from mark_.
  const machine::FarPtr mark = runtime::Mark();
  RibbonPart();
  EXPECT_EQ(runtime::Mark(), mark);
  // The music test comes after the frame, so one frame runs and steps the period once. It copies
  // the cleared buffer, and the ribbon it draws is never shown.
  EXPECT_EQ(ribbon::Period, 20.5f);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  EXPECT_TRUE(ScreenIsBlack());
}

TEST_F(RibbonTest, RunsUntilOrder18) {
  objects_test::BootMachine(objects_test::TestConfig(17, 60));
  RibbonPart();
  // One frame would leave 20.5, so a higher period means at least two frames, the second of which
  // puts a ribbon on the screen.
  EXPECT_GT(ribbon::Period, 20.5f);
  uint16_t order = 0, row = 0;
  GetMusicPos(order, row);
  EXPECT_EQ(order, 18);
  EXPECT_FALSE(ScreenIsBlack());
}

// A look at the ribbon a few seconds in; with ZOOM_SNAP_DIR set the picture
// is written there as ribbon.png.
TEST_F(RibbonTest, AFewSecondsInTheRibbonWindsDownTheScreen) {
  RibbonSetUp();
  for (int k = 0; k < 300; ++k) RibbonDrawFrame();
  static machine::Picture pic;
  machine::Scanout(pic);
  ASSERT_EQ(pic.width, 320);
  // Every row 1..199 of the screen shows a bar of ramp colours.
  for (int y = 1; y < 200; ++y) {
    int lit = 0;
    // Number 1 is left out because its ramp entry is 1 >> 1 = 0, black. When one bar shrinks to 0
    // or 1 the other is 97 to 100 long, so each row still has lit pixels.
    for (int x = 0; x < 320; ++x) lit += machine::VideoRead8(0xA000, uint16_t(y * 320 + x)) > 1;
    EXPECT_GE(lit, 1) << y;
  }
  if (const char* dir = std::getenv("ZOOM_SNAP_DIR")) {
    EXPECT_TRUE(machine::WritePngAsDisplayed(std::string(dir) + "/ribbon.png", pic));
  }
  RibbonTearDown();
}

}  // namespace
