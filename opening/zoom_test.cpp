// The zoom part on a booted test machine: the wobble, the frame's mapping,
// the seeding, the palette's bands, the retrace pacing and whole part runs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/png.h"
#include "machine/ports.h"
#include "machine/scanout.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/video_memory.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "objects/testkit.h"
#include "opening/zoom_frame.h"
#include "opening/zoom_part.h"
#include "runtime/heap.h"

namespace {

constexpr uint32_t kFrameBytes = 64000;

// Reads back through the video memory window at segment A000, so it sees what the display holds
// and not a copy in a buffer. The offset fits 16 bits because 64000 is below 65536.
std::vector<uint8_t> Screen() {
  std::vector<uint8_t> s(kFrameBytes);
  for (uint32_t i = 0; i < kFrameBytes; ++i) s[i] = machine::VideoRead8(0xA000, uint16_t(i));
  return s;
}

// Returns a copy, so a test can keep the state from before a call and compare it afterwards.
// Offsets 0 to 63999 of the segment are read.
std::vector<uint8_t> Buffer(uint16_t seg) {
  const uint8_t* p = machine::SegBase(seg);
  return std::vector<uint8_t>(p, p + kFrameBytes);
}

// The mapping as stated per pixel: column shift_x + 5 + floor(31x/32), row
// shift_y + 5 + floor(62259y/65536).
std::vector<uint8_t> ReferenceZoom(const std::vector<uint8_t>& src, int sx, int sy) {
  // Valid only for shifts from -5 to 5. Column 319 gives 5 + floor(31*319/32) = 314 and row 199
  // gives 5 + 189 = 194, so the source indexes run exactly from 0 to 319 and from 0 to 199 at the
  // extremes.
  std::vector<uint8_t> out(kFrameBytes);
  for (int y = 0; y < 200; ++y) {
    // 62259/65536 is just under 19/20. Row 20 therefore gives 18 and not 19, the same as row 19,
    // and each group of 20 rows shows 19 source rows.
    const int row = sy + 5 + int((62259u * unsigned(y)) >> 16);
    for (int x = 0; x < 320; ++x)
      out[size_t(y * 320 + x)] = src[size_t(row * 320 + sx + 5 + 31 * x / 32)];
  }
  return out;
}

TEST(ZoomWobbleTest, FirstTwentyOneFrames) {
  // The values are 5*sin(f/10) and 5*cos(f/10), rounded. Frame 1 is the tight one: 5*sin(0.1) is
  // 0.4992, which must still round to 0.
  const int want_x[21] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  const int want_y[21] = {5, 5, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 1, 1, 0, 0, -1, -1, -2, -2};
  for (int16_t f = 0; f <= 20; ++f) {
    EXPECT_EQ(ZoomShiftX(f), want_x[f]) << "frame " << f;
    EXPECT_EQ(ZoomShiftY(f), want_y[f]) << "frame " << f;
  }
}

TEST(ZoomWobbleTest, StaysInsideForEveryFrameNumberAndRoundsHalvesAway) {
  // The counter is wider than the 16-bit frame number, because an int16_t could not pass 32767 and
  // the loop would not end.
  for (int32_t f = -32768; f <= 32767; ++f) {
    const int16_t x = ZoomShiftX(int16_t(f)), y = ZoomShiftY(int16_t(f));
    ASSERT_TRUE(x >= -5 && x <= 5 && y >= -5 && y <= 5) << f;
    // Nearest integer, and never a value close enough to a half to depend on
    // how it is rounded.
    const double rx = std::sin(double(f) * 0.1) * 5.0;
    ASSERT_LE(std::abs(rx - x), 0.5) << f;
    // Frame 1 comes near the limit: its distance to the half is about 0.0008, still far above
    // 1e-6.
    ASSERT_GT(std::abs(std::abs(rx - x) - 0.5), 1e-6) << f;
  }
}

// Boots a fresh machine in the 320x200 mode for each test, with two frame buffers from the runtime
// heap. The heap mark is taken after the boot and before the buffers, so releasing it gives both
// back.
class ZoomMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig(20, 0));
    mark_ = runtime::Mark();
    machine::BiosSetMode(0x13);
    src_ = AllocFrameBuffer();
    dst_ = AllocFrameBuffer();
  }
  void TearDown() override { runtime::Release(mark_); }
  void FillSource(uint32_t seed) {
    uint8_t* p = machine::SegBase(src_);
    for (uint32_t i = 0; i < kFrameBytes; ++i) {
      // A linear congruential step that wraps at 32 bits, so the same seed gives the same picture
      // on every run. The byte is taken from bits 16 to 23 because the low bits of such a
      // generator repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      p[i] = uint8_t(seed >> 16);
    }
  }
  machine::FarPtr mark_;
  uint16_t src_ = 0, dst_ = 0;
};

TEST_F(ZoomMachineTest, EveryShiftPairFollowsTheMappingOnScreenAndInTheBuffer) {
  FillSource(7);
  const std::vector<uint8_t> src = Buffer(src_);
  // All 121 shift pairs run on one source picture, which works only because ZoomFrame leaves its
  // source unchanged; the second assertion in the loop holds it to that.
  for (int sy = -5; sy <= 5; ++sy) {
    for (int sx = -5; sx <= 5; ++sx) {
      ZoomFrame(src_, dst_, int16_t(sx), int16_t(sy));
      ASSERT_EQ(Buffer(dst_), ReferenceZoom(src, sx, sy)) << sx << "," << sy;
      ASSERT_EQ(Buffer(src_), src);
      // The screen is read back for the two diagonals only, 21 of the 121 pairs; they include the
      // four corners and the centre.
      if (sx == sy || sx == -sy) {
        ASSERT_EQ(Screen(), Buffer(dst_)) << sx << "," << sy;
      }
    }
  }
}

struct MarkerCase {
  int shift_x, shift_y;
  int src_x, src_y;
  std::vector<std::array<int, 2>> dst;  // the destination pixels that show it
};

TEST_F(ZoomMachineTest, SourcePixelsLandWhereTheColumnAndRowPairsSay) {
  // Worked columns and rows: x = 32 and x = 33 both give floor(31x/32) = 31, so source column 36
  // shows twice, while column 6 shows only at x = 2. Rows 19 and 20 both read source row 18 + 5 =
  // 23, and row 21 reads row 24.
  const MarkerCase cases[] = {
      {0, 0, 5, 5, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {0, 0, 314, 194, {{319, 199}}},
      {0, 0, 36, 5, {{32, 0}, {33, 0}, {32, 1}, {33, 1}}},
      {0, 0, 6, 23, {{2, 19}, {2, 20}}},
      {0, 0, 6, 24, {{2, 21}}},
      {-5, -5, 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {5, 5, 319, 199, {{319, 199}}},
      {3, -2, 8 + 31 * 9, 3 + 19 * 9 - 1, {{288, 179}, {289, 179}, {288, 180}, {289, 180}}},
  };
  for (const MarkerCase& c : cases) {
    std::memset(machine::SegBase(src_), 0, kFrameBytes);
    // One pixel of 200 on a black source, so each 200 in the destination can only come from it.
    machine::SegBase(src_)[c.src_y * 320 + c.src_x] = 200;
    ZoomFrame(src_, dst_, int16_t(c.shift_x), int16_t(c.shift_y));
    const std::vector<uint8_t> dst = Buffer(dst_);
    size_t marked = 0;
    for (uint8_t v : dst) marked += v == 200;
    // The count rules out extra copies, and the loop after it checks the places. Either check
    // alone would let a misplaced or an additional pixel through.
    EXPECT_EQ(marked, c.dst.size()) << c.src_x << "," << c.src_y;
    for (const auto& [x, y] : c.dst) EXPECT_EQ(dst[size_t(y * 320 + x)], 200) << x << "," << y;
  }
}

TEST_F(ZoomMachineTest, RowsZeroAndOneAndRowsNineteenAndTwentyAreEqual) {
  FillSource(99);
  ZoomFrame(src_, dst_, 2, -3);
  const uint8_t* d = machine::SegBase(dst_);
  EXPECT_EQ(std::memcmp(d, d + 320, 320), 0);
  EXPECT_EQ(std::memcmp(d + 19 * 320, d + 20 * 320, 320), 0);
  EXPECT_NE(std::memcmp(d + 20 * 320, d + 21 * 320, 320), 0);
  // Row 21 reads the source row after row 20's (ShiftY + 5 + 19 - 1 + 1).
  const uint8_t* s = machine::SegBase(src_);
  // The last column reads source column 2 + 5 + floor(31*319/32) = 2 + 314.
  EXPECT_EQ(d[21 * 320 + 319], s[(-3 + 5 + 19) * 320 + 2 + 314]);
}

TEST_F(ZoomMachineTest, OneColourGivesOneColour) {
  std::memset(machine::SegBase(src_), 77, kFrameBytes);
  ZoomFrame(src_, dst_, -4, 1);
  EXPECT_EQ(Buffer(dst_), std::vector<uint8_t>(kFrameBytes, 77));
  EXPECT_EQ(Screen(), std::vector<uint8_t>(kFrameBytes, 77));
}

TEST_F(ZoomMachineTest, ShiftsBeyondFiveAreHeldAtTheEdge) {
  FillSource(3);
  ZoomFrame(src_, dst_, 5, -5);
  const std::vector<uint8_t> edge = Buffer(dst_);
  // Without the limit these shifts would read far outside the source picture. -32768 is also the
  // one 16-bit value whose negation does not fit in 16 bits.
  ZoomFrame(src_, dst_, 300, -32768);
  EXPECT_EQ(Buffer(dst_), edge);
}

TEST_F(ZoomMachineTest, AFrameCosts32000WordTransfers) {
  FillSource(5);
  const int64_t before = machine::NowNs();
  ZoomFrame(src_, dst_, 0, 0);
  // 64000 screen bytes written as words make 32000 transfers. The equality is exact, so reading
  // the source and filling the destination buffer must add no time to the machine's clock.
  EXPECT_EQ(machine::NowNs() - before, 32000 * machine::CostNs(machine::Cost::kVideoWord));
}

TEST_F(ZoomMachineTest, BrightenBlockWrapsAndTouchesOnlyItsBlock) {
  uint8_t* p = machine::SegBase(src_);
  // With every byte at 255, an increment shows as 0: inside the 16x16 block it proves the wrap,
  // and outside it would expose a stray write.
  std::memset(p, 255, kFrameBytes);
  BrightenBlock(src_, 10, 20);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool in = x >= 10 && x < 26 && y >= 20 && y < 36;
      ASSERT_EQ(p[y * 320 + x], in ? 0 : 255) << x << "," << y;
    }
  }
}

TEST_F(ZoomMachineTest, SeedBlocksRaisesTheSquareOfTheSourceByOne) {
  zoom::ZoomBufSeg[0] = dst_;
  zoom::ZoomBufSeg[1] = src_;
  // The source is buffer 1 here, so a SeedBlocks that ignored SourceIndex would change the other
  // buffer and fail the last check.
  zoom::SourceIndex = 1;
  FillSource(11);
  const std::vector<uint8_t> before = Buffer(src_), other = Buffer(dst_);
  SeedBlocks();
  const std::vector<uint8_t> after = Buffer(src_);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The square is 48 by 48, the area of three by three 16-pixel blocks. Each pixel must rise
      // by exactly one, so blocks may neither overlap nor leave gaps.
      const bool in = x >= 150 && x <= 197 && y >= 85 && y <= 132;
      const size_t i = size_t(y * 320 + x);
      ASSERT_EQ(after[i], uint8_t(before[i] + (in ? 1 : 0))) << x << "," << y;
    }
  }
  EXPECT_EQ(Buffer(dst_), other);
}

TEST_F(ZoomMachineTest, SyncFrameReturnsAtTheStartOfEachRetraceOnce) {
  const machine::VgaState& vga = machine::State().vga;
  // This first call only lines the clock up with a retrace start; the counted calls begin from
  // there.
  SyncFrame();
  for (int k = 0; k < 5; ++k) {
    const uint64_t count = vga.frame_count;
    // The call is made while the retrace is still active. It has to let that one pass and wait for
    // the next start, otherwise the count would not move.
    SyncFrame();
    EXPECT_EQ(vga.frame_count, count + 1);
    const int64_t now = machine::NowNs();
    // Bit 3 of the VGA input status register is set during the vertical retrace.
    EXPECT_NE(machine::VgaStatusAt(now) & 0x08, 0);
    const int64_t start = vga.frame_start_ns + vga.timing.vretrace_start * vga.timing.line_ns;
    EXPECT_GE(now, start);
    // Returning up to one scan line late is accepted, since a polling loop notices the start only
    // at its next read.
    EXPECT_LT(now - start, vga.timing.line_ns);
  }
}

TEST_F(ZoomMachineTest, SetDisplayStartWritesHighThenLowAsWordOutputs) {
  machine::SetPortTrace(true);
  SetDisplayStart(0x12AB);
  const std::vector<machine::PortEvent> t = machine::TakePortTrace();
  ASSERT_EQ(t.size(), 2u);
  // A word written to 0x3D4 puts its low byte in the CRTC index and its high byte in the data
  // register. So 0x120C sets register 0x0C, the start address high byte, to 0x12, and 0xAB0D sets
  // register 0x0D to 0xAB.
  EXPECT_EQ(t[0], (machine::PortEvent{machine::PortEvent::kOut16, 0x3D4, 0x120C}));
  EXPECT_EQ(t[1], (machine::PortEvent{machine::PortEvent::kOut16, 0x3D4, 0xAB0D}));
}

struct Key {
  int index, r, g, b;
};
// Must stay sorted with no index twice: neighbouring entries form the segments checked below, and
// equal indexes would divide by zero. Colour values use the DAC's range of 0 to 63.
constexpr Key kKeys[] = {{0, 1, 0, 13},     {18, 0, 2, 25},   {39, 0, 18, 40}, {62, 0, 46, 56},
                         {72, 0, 63, 63},   {113, 0, 16, 16}, {143, 0, 0, 0},  {168, 31, 31, 31},
                         {192, 63, 63, 63}, {253, 0, 0, 0},   {254, 0, 0, 0},  {255, 63, 63, 63}};

int Channel(int i, int c) {
  return ZoomPalette[size_t(i * 3 + c)];
}

TEST(ZoomPaletteTest, KeyColoursAreExactAndTheRestWithinOneOfTheLine) {
  for (const Key& k : kKeys) {
    EXPECT_EQ(Channel(k.index, 0), k.r) << k.index;
    EXPECT_EQ(Channel(k.index, 1), k.g) << k.index;
    EXPECT_EQ(Channel(k.index, 2), k.b) << k.index;
  }
  for (size_t n = 1; n < std::size(kKeys); ++n) {
    const Key& a = kKeys[n - 1];
    const Key& b = kKeys[n];
    const int ka[3] = {a.r, a.g, a.b}, kb[3] = {b.r, b.g, b.b};
    for (int i = a.index; i <= b.index; ++i) {
      for (int c = 0; c < 3; ++c) {
        const double t = double(i - a.index) / double(b.index - a.index);
        // Index 145 shows why one step of slack is needed: the line from 0 at 143 to 31 at 168
        // gives 2.48, rounded to 2, while the palette holds 1.
        const long line = std::lround(ka[c] + (kb[c] - ka[c]) * t);
        EXPECT_LE(std::abs(Channel(i, c) - line), 1) << "index " << i << " channel " << c;
      }
    }
  }
}

TEST(ZoomPaletteTest, BandShapes) {
  for (int i = 0; i <= 72; ++i) {
    EXPECT_EQ(Channel(i, 0), i <= 3 ? 1 : 0) << i;
    if (i <= 12) {
      EXPECT_EQ(Channel(i, 1), 0) << i;
    }
    if (i > 0) {
      // Blue climbs from 13 to 63 in 72 steps, so it never needs to rise by more than one at a
      // time.
      const int rise = Channel(i, 2) - Channel(i - 1, 2);
      EXPECT_TRUE(rise == 0 || rise == 1) << i;
      EXPECT_GE(Channel(i, 1), Channel(i - 1, 1)) << i;
    }
  }
  for (int i = 73; i <= 143; ++i) {
    EXPECT_EQ(Channel(i, 0), 0);
    EXPECT_EQ(Channel(i, 1), Channel(i, 2));
    EXPECT_LE(Channel(i, 1), Channel(i - 1, 1)) << i;
  }
  for (int i = 143; i <= 253; ++i) {
    EXPECT_EQ(Channel(i, 0), Channel(i, 1));
    EXPECT_EQ(Channel(i, 1), Channel(i, 2));
  }
  EXPECT_EQ(Channel(144, 0), 1);
  EXPECT_EQ(Channel(145, 0), 1);
  for (int i = 146; i <= 192; ++i) EXPECT_GE(Channel(i, 0), Channel(i - 1, 0)) << i;
  for (int i = 192; i <= 253; ++i) {
    // The grey falls 63 levels in 61 steps, so two steps must drop by two: at 197 (59 to 57) and
    // at 232. At 253 this gives 63 - 61 - 1 - 1 = 0.
    EXPECT_EQ(Channel(i, 0), 63 - (i - 192) - (i >= 197) - (i >= 232)) << i;
  }
}

class ZoomPartTest : public ::testing::Test {
 protected:
  // With word_ns at 0 the configuration keeps its own video cost. A positive value sets the cost
  // and its flag together.
  void Boot(uint16_t order, uint16_t row, int64_t word_ns = 0) {
    machine::Config cfg = objects_test::TestConfig(order, row);
    if (word_ns > 0) {
      cfg.cost_ns[size_t(machine::Cost::kVideoWord)] = word_ns;
      cfg.cost_set[size_t(machine::Cost::kVideoWord)] = true;
    }
    objects_test::BootMachine(cfg);
  }
  // Runs the frame loop to order 30; returns the frames drawn and the
  // retraces that passed meanwhile.
  void RunToEnd(uint32_t& frames, uint64_t& retraces) {
    ZoomSetUp();
    // Taken after the set-up, so retraces that pass during it are not counted against the frames.
    const uint64_t first = machine::State().vga.frame_count;
    uint16_t order = 0, row = 0;
    frames = 0;
    // The position is read after drawing, so at least one frame is drawn. The loop ends on
    // equality, so it has to be started before or in order 30.
    do {
      ZoomDrawFrame();
      ++frames;
      GetMusicPos(order, row);
    } while (order != 30);
    retraces = machine::State().vga.frame_count - first;
    ZoomTearDown();
  }
};

TEST_F(ZoomPartTest, SetUpShowsTheZoomPaletteInMode13h) {
  Boot(26, 0);
  // Marked before the set-up, so the final comparison shows that the tear-down returns the heap to
  // where it was.
  const machine::FarPtr mark = runtime::Mark();
  ZoomSetUp();
  const machine::VgaState& vga = machine::State().vga;
  EXPECT_EQ(vga.bios_mode, 0x13);
  EXPECT_EQ(std::memcmp(vga.dac, ZoomPalette.data(), 768), 0);
  EXPECT_NE(zoom::ZoomBufSeg[0], zoom::ZoomBufSeg[1]);
  EXPECT_EQ(Buffer(zoom::ZoomBufSeg[0]), std::vector<uint8_t>(kFrameBytes, 0));
  EXPECT_EQ(Buffer(zoom::ZoomBufSeg[1]), std::vector<uint8_t>(kFrameBytes, 0));
  ZoomTearDown();
  EXPECT_EQ(runtime::Mark(), mark);
}

TEST_F(ZoomPartTest, FirstFrameZoomsTheSeededSquareIntoBufferOne) {
  Boot(26, 0);
  ZoomSetUp();
  ZoomDrawFrame();
  std::vector<uint8_t> seeded(kFrameBytes, 0);
  for (int y = 85; y <= 132; ++y)
    for (int x = 150; x <= 197; ++x) seeded[size_t(y * 320 + x)] = 1;
  EXPECT_EQ(Buffer(zoom::ZoomBufSeg[0]), seeded);
  const std::vector<uint8_t> out = Buffer(zoom::ZoomBufSeg[1]);
  // Frame 0 has the shifts 0 and 5. The seeding comes before the zoom, so the square appears both
  // in the source and, enlarged, in the destination.
  EXPECT_EQ(out, ReferenceZoom(seeded, 0, 5));
  EXPECT_EQ(Screen(), out);
  EXPECT_EQ(zoom::FrameNo, 1);
  EXPECT_EQ(zoom::SourceIndex, 1);
  ZoomTearDown();
}

TEST_F(ZoomPartTest, FramesAlternateTheirSourceBuffer) {
  Boot(26, 0);
  ZoomSetUp();
  for (int k = 0; k < 4; ++k) {
    const uint16_t src = zoom::ZoomBufSeg[k % 2], dst = zoom::ZoomBufSeg[(k + 1) % 2];
    ASSERT_EQ(zoom::SourceIndex, k % 2);
    // Copied before the draw, because ZoomDrawFrame seeds this same buffer. From the second frame
    // on it already holds the previous frame's result, which is how the picture builds up.
    std::vector<uint8_t> seeded = Buffer(src);
    for (int y = 85; y <= 132; ++y)
      for (int x = 150; x <= 197; ++x) ++seeded[size_t(y * 320 + x)];
    ZoomDrawFrame();
    EXPECT_EQ(Buffer(src), seeded) << k;
    EXPECT_EQ(Buffer(dst), ReferenceZoom(seeded, ZoomShiftX(int16_t(k)), ZoomShiftY(int16_t(k))))
        << k;
  }
  ZoomTearDown();
}

TEST_F(ZoomPartTest, StartedAtOrder30DrawsOneFrameAndKeepsIt) {
  Boot(30, 0);
  const machine::FarPtr mark = runtime::Mark();
  ZoomPart();
  EXPECT_EQ(zoom::FrameNo, 1);
  EXPECT_EQ(runtime::Mark(), mark);
  const machine::VgaState& vga = machine::State().vga;
  EXPECT_EQ(vga.bios_mode, 0x13);
  EXPECT_EQ(std::memcmp(vga.dac, ZoomPalette.data(), 768), 0);
  // The last frame stays: every pixel 0 or 1, the square's image among them.
  size_t ones = 0;
  for (uint8_t v : Screen()) {
    ASSERT_LE(v, 1);
    ones += v;
  }
  // The shown square must be larger than its 48x48 source. At shifts 0 and 5, two source columns
  // and three source rows are doubled, which makes 50 * 51 = 2550 pixels against 2304.
  EXPECT_GT(ones, 48u * 48u);
}

TEST_F(ZoomPartTest, DrawsOneFramePerRefreshAtTheDefaultCosts) {
  Boot(29, 56);
  uint32_t frames = 0;
  uint64_t retraces = 0;
  RunToEnd(frames, retraces);
  EXPECT_GT(frames, 50u);  // 8 rows of the song at 70 Hz
  // Equality means that no frame missed its retrace and none was drawn without waiting for one.
  EXPECT_EQ(retraces, frames);
}

TEST_F(ZoomPartTest, AFrameLongerThanARefreshTakesEverySecondRetrace) {
  Boot(29, 56, 500);  // 32000 word transfers: 16 ms, over one 14.3 ms refresh
  uint32_t frames = 0;
  uint64_t retraces = 0;
  RunToEnd(frames, retraces);
  EXPECT_GT(frames, 25u);
  // A frame that overruns one refresh has to wait for the following retrace, so half as many
  // frames fit into the same stretch of song. The lower bound on frames is halved to match.
  EXPECT_EQ(retraces, 2u * frames);
}

// A look at the zoom after a few seconds; with ZOOM_SNAP_DIR set the picture
// is written there as zoom.png.
TEST_F(ZoomPartTest, AfterAFewSecondsTheStreamsCoverTheScreen) {
  Boot(26, 0);
  ZoomSetUp();
  // 280 frames at 70 Hz are four seconds. The loop counts frames and does not look at the song
  // position.
  for (int k = 0; k < 280; ++k) ZoomDrawFrame();
  const std::vector<uint8_t> screen = Screen();
  std::array<int, 256> seen{};
  for (uint8_t v : screen) ++seen[v];
  int colours = 0;
  for (int n : seen) colours += n > 0;
  EXPECT_GT(colours, 20);
  // Values 0 and 1 are background or barely seeded pixels; together they must cover less than half
  // of the screen.
  EXPECT_LT(seen[0] + seen[1], int(kFrameBytes) / 2);
  if (const char* dir = std::getenv("ZOOM_SNAP_DIR")) {
    static machine::Picture pic;
    machine::Scanout(pic);
    EXPECT_TRUE(machine::WritePngAsDisplayed(std::string(dir) + "/zoom.png", pic));
  }
  ZoomTearDown();
}

}  // namespace
