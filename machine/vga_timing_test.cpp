// CRT timing from the registers, the retrace events and the input status
// register as a polling program sees it on the deterministic clock.
#include <gtest/gtest.h>

#include "machine/clock.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/vga_testing.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;

double RefreshHz(const CrtTiming& t) {
  return 1e9 / double(t.frame_ns());
}

TEST(VgaTiming, StandardModesFollowFromTheirRegisters) {
  BootVgaTest();
  struct Case {
    uint8_t mode;
    int lines, shown, vrs, vre;
    double hz;
  };
  for (Case c : {Case{0x13, 449, 400, 412, 414, 70.08}, Case{0x03, 449, 400, 412, 414, 70.08},
                 Case{0x12, 525, 480, 490, 492, 59.94}}) {
    BiosSetMode(c.mode);
    const CrtTiming t = VgaTiming();
    EXPECT_EQ(t.lines_total, c.lines) << int(c.mode);
    EXPECT_EQ(t.display_lines, c.shown) << int(c.mode);
    EXPECT_EQ(t.vretrace_start, c.vrs) << int(c.mode);
    EXPECT_EQ(t.vretrace_end, c.vre) << int(c.mode);
    EXPECT_NEAR(double(t.line_ns), 31778, 1) << int(c.mode);
    EXPECT_NEAR(RefreshHz(t), c.hz, 0.01) << int(c.mode);
  }
}

TEST(VgaTiming, DotClockAndCharacterWidthSetTheLine) {
  BootVgaTest();
  BiosSetMode(0x13);
  Out8(0x3C2, 0x67);  // 28 MHz clock
  EXPECT_NEAR(double(VgaTiming().line_ns), 800.0 / 28.322e6 * 1e9, 1);
  Out16(0x3C4, 0x0001);  // 9-dot characters
  EXPECT_NEAR(double(VgaTiming().line_ns), 900.0 / 28.322e6 * 1e9, 1);
  Out16(0x3C4, 0x0901);  // 8 dots, clock halved
  EXPECT_NEAR(double(VgaTiming().line_ns), 1600.0 / 28.322e6 * 1e9, 1);
}

// Reads 3DAh until (status & mask) == want; returns the reads it took.
int WaitStatus(uint8_t mask, uint8_t want) {
  int reads = 0;
  while ((In8(0x3DA) & mask) != want) ++reads;
  return reads;
}

TEST(VgaTiming, RetraceWaitsLandOnTheRetraceAboutEvery14ms) {
  BootVgaTest();
  BiosSetMode(0x13);
  const CrtTiming t = VgaTiming();
  const int64_t port = CostNs(Cost::kPortIo);
  WaitStatus(0x08, 0x00);
  WaitStatus(0x08, 0x08);
  const int64_t first = NowNs();
  WaitStatus(0x08, 0x00);
  const int reads = WaitStatus(0x08, 0x08);
  const int64_t second = NowNs();
  EXPECT_NEAR(double(second - first), double(t.frame_ns()), double(port));
  EXPECT_NEAR(double(t.frame_ns()), 14.27e6, 0.01e6);
  // The loop wakes at each change of the status bits (twice a line, two reads
  // each: the changed value, then the repeat that idles), not at
  // every microsecond-long read of the 14 ms it waits.
  EXPECT_LE(reads, 4 * t.display_lines + 4);
  // The retrace began at the start of line 412 of the frame.
  const int64_t into_frame = (second - State().vga.frame_start_ns) % t.frame_ns();
  EXPECT_GE(into_frame, t.vretrace_start * t.line_ns);
  EXPECT_LE(into_frame, t.vretrace_start * t.line_ns + port);
}

TEST(VgaTiming, DisplayEnableBitFollowsLinesAndBlanking) {
  BootVgaTest();
  BiosSetMode(0x13);
  const CrtTiming t = VgaTiming();
  for (int k = 0; k < 5; ++k) {
    WaitStatus(0x01, 0x01);
    int64_t p = (NowNs() - State().vga.frame_start_ns) % t.frame_ns();
    const bool blank = p / t.line_ns >= t.display_lines || p % t.line_ns >= t.hdisplay_ns;
    EXPECT_TRUE(blank);
    WaitStatus(0x01, 0x00);
    p = (NowNs() - State().vga.frame_start_ns) % t.frame_ns();
    EXPECT_LT(p / t.line_ns, t.display_lines);
    EXPECT_LT(p % t.line_ns, t.hdisplay_ns);
  }
  // Both bits from the frame's own position.
  EXPECT_EQ(VgaStatusAt(State().vga.frame_start_ns + 413 * t.line_ns), 0x09);
  EXPECT_EQ(VgaStatusAt(State().vga.frame_start_ns + 420 * t.line_ns), 0x01);
  EXPECT_EQ(VgaStatusAt(State().vga.frame_start_ns + 10 * t.line_ns + 5), 0x00);
}

TEST(VgaTiming, FramesAreCountedAtEveryRetrace) {
  BootVgaTest();
  BiosSetMode(0x13);
  const uint64_t before = State().vga.frame_count;
  WaitNs(1'000'000'000);
  EXPECT_EQ(State().vga.frame_count - before, 70u);
  BiosSetMode(0x12);
  const uint64_t mid = State().vga.frame_count;
  WaitNs(1'000'000'000);
  EXPECT_EQ(State().vga.frame_count - mid, 60u);
}

TEST(VgaTiming, NextEventIsTheNextRetraceWhenNobodyPolls) {
  BootVgaTest();
  BiosSetMode(0x13);
  const CrtTiming t = VgaTiming();
  EXPECT_EQ(VgaNextEventNs(), State().vga.frame_start_ns + t.vretrace_start * t.line_ns);
  In8(0x3DA);  // polled: the next change of the bits comes first
  EXPECT_LT(VgaNextEventNs(), State().vga.frame_start_ns + t.vretrace_start * t.line_ns);
}

}  // namespace
}  // namespace machine
