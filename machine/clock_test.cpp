#include "machine/clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "machine/bios_video.h"
#include "machine/clock_internal.h"
#include "machine/core_testing.h"
#include "machine/display.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/song.h"
#include "machine/timer.h"
#include "machine/vga.h"

namespace machine {
namespace {

std::vector<int64_t> g_times;
void RecordTime() {
  g_times.push_back(NowNs());
}

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BootDeterministic();
    g_times.clear();
    SetIntVec(0x1C, RegisterHandler(RecordTime));
  }
};

TEST_F(ClockTest, ChargeAdvancesByTheTableEntry) {
  const int64_t t0 = NowNs();
  Charge(Cost::kVideoDword, 10);
  EXPECT_EQ(NowNs() - t0, 10 * CostNs(Cost::kVideoDword));
  EXPECT_EQ(CostNs(Cost::kVideoDword), 600);
  EXPECT_STREQ(CostName(Cost::kVideoDword), "VIDEO_DWORD");
}

TEST_F(ClockTest, ConfiguredCostReplacesTheDefault) {
  Config cfg = testing::DeterministicConfig();
  cfg.cost_ns[size_t(Cost::kPortIo)] = 250;
  cfg.cost_set[size_t(Cost::kPortIo)] = true;
  BootForTest(cfg);
  const int64_t t0 = NowNs();
  Out8(0x80, 0);
  EXPECT_EQ(NowNs() - t0, 250);
  testing::BootDeterministic();
  EXPECT_EQ(CostNs(Cost::kPortIo), 1000);
}

TEST_F(ClockTest, LargeChargeDeliversEveryEventInOrderAtOrAfterItsTime) {
  Charge(Cost::kModeSet, 1000);  // one virtual second in a single step
  ASSERT_EQ(g_times.size(), 18u);
  for (size_t k = 0; k < g_times.size(); ++k) {
    EXPECT_GE(g_times[k], 1'000'000'000);  // handlers see the clock, never earlier
    if (k > 0) {
      EXPECT_GT(g_times[k], g_times[k - 1]);
    }
  }
  EXPECT_EQ(SongPosition().row, 8);
}

TEST_F(ClockTest, WaitStopsAtEachEventOnTheWay) {
  const int64_t t0 = NowNs();
  WaitNs(1'000'000'000);
  ASSERT_EQ(g_times.size(), 18u);
  for (size_t k = 0; k < g_times.size(); ++k) EXPECT_EQ(g_times[k], PitIrqTimeNs(0, 65536, k + 1));
  EXPECT_EQ(NowNs(), t0 + 1'000'000'000);
}

TEST_F(ClockTest, RepeatedSharedReadSkipsToTheNextEvent) {
  const FarPtr row{kBiosDataSeg, kMusicRowOfs};
  int reads = 0;
  while (ReadSharedByte(row) == 0) ++reads;
  // Event by event (the 18.2 Hz IRQs, the retraces, then the row at 120 ms),
  // a couple of reads each; not 1.2 million reads of 100 ns.
  EXPECT_LT(reads, 40);
  EXPECT_GE(NowNs(), 120'000'000);
  EXPECT_LE(NowNs(), 120'000'000 + 2 * CostNs(Cost::kSharedRead));
}

TEST_F(ClockTest, AlternatingSourcesAreStillIdle) {
  const FarPtr order{kBiosDataSeg, kMusicOrderOfs}, row{kBiosDataSeg, kMusicRowOfs};
  int loops = 0;
  while (ReadSharedByte(order) == 0) {
    ReadSharedByte(row);
    ++loops;
  }
  EXPECT_EQ(NowNs() / 1000, 64 * 120'000);  // order 1 at 7.68 s, within a microsecond
  EXPECT_LT(loops, 1000);
}

TEST_F(ClockTest, ActivityBetweenReadsIsNotIdle) {
  const FarPtr row{kBiosDataSeg, kMusicRowOfs};
  const int64_t t0 = NowNs();
  for (int i = 0; i < 100; ++i) {
    ReadSharedByte(row);
    Out8(0x80, 0);  // the program does something else between the reads
  }
  EXPECT_EQ(NowNs() - t0, 100 * (CostNs(Cost::kSharedRead) + CostNs(Cost::kPortIo)));
}

TEST_F(ClockTest, NextEventIsTheEarliestSource) {
  const int64_t others = std::min(SongNextChangeNs(), VgaNextEventNs());
  EXPECT_EQ(NextEventNs(), std::min(PitNextIrqNs(), others));
  Out8(0x43, 0x34);  // timer stopped
  EXPECT_EQ(PitNextIrqNs(), INT64_MAX);
  EXPECT_EQ(NextEventNs(), std::min(SongNextChangeNs(), VgaNextEventNs()));
  DisableInterrupts();
  Out8(0x40, 0x01);
  Out8(0x40, 0x00);  // a count of 1 is due at once, but masked it is no event
  EXPECT_LT(PitNextIrqNs(), NextEventNs());
  EXPECT_EQ(NextEventNs(), std::min(SongNextChangeNs(), VgaNextEventNs()));
  EnableInterrupts();
}

TEST_F(ClockTest, ModeComesFromTheConfiguration) {
  EXPECT_EQ(Mode(), ClockMode::kDeterministic);
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

TEST(RealTimeClock, BehindTheWallJumpsForwardAndDeliversTheEventsOnTheWay) {
  Config cfg = testing::DeterministicConfig();
  cfg.clock = ClockMode::kRealTime;
  BootForTest(cfg);
  g_times.clear();
  SetIntVec(0x1C, RegisterHandler(RecordTime));
  State().clock.wall_epoch_ns -= 5'000'000'000;  // as if the host stalled for 5 s
  Charge(Cost::kModeSet, 2);                     // the wall is looked at once a virtual millisecond
  EXPECT_GE(NowNs(), 5'000'000'000);
  ASSERT_GE(g_times.size(), 91u);  // 5 s of 18.2 Hz, in order
  for (size_t k = 1; k < g_times.size(); ++k) EXPECT_GE(g_times[k], g_times[k - 1]);
  EXPECT_GE(SongPosition().row, 41);
}

TEST(CatchUpClock, DeterministicUntilThePositionThenRealTimeFromTheWallNow) {
  Config cfg = testing::DeterministicConfig();
  cfg.clock = ClockMode::kRealTime;
  cfg.catch_up = true;
  cfg.catch_up_order = 2;
  BootForTest(cfg);
  EXPECT_TRUE(CatchingUp());
  EXPECT_EQ(Mode(), ClockMode::kDeterministic);
  EXPECT_EQ(ClockMode(State().clock.mode), ClockMode::kDeterministic);
  // 15 virtual seconds, in far less wall time: nothing sleeps on the way.
  while (CatchingUp()) Charge(Cost::kModeSet);
  EXPECT_EQ(SongPosition().order, 2);
  EXPECT_EQ(SongPosition().row, 0);
  EXPECT_EQ(Mode(), ClockMode::kRealTime);
  EXPECT_EQ(ClockMode(State().clock.mode), ClockMode::kRealTime);  // for the next program
  // The wall clock was anchored at the position: virtual now is not ahead
  // of it (it would be 15 s ahead with the anchor of the boot).
  EXPECT_LE(State().clock.wall_epoch_ns + NowNs(), HostSteadyNs());
}

TEST(CatchUpClock, NoCatchUpWhereTheSongIsAtOrPastThePosition) {
  struct Case {
    bool catch_up;
    uint16_t start_order, target_order;
  } cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 5, 2}, {true, 5, 5}};
  for (const Case& c : cases) {
    Config cfg = testing::DeterministicConfig();
    cfg.clock = ClockMode::kRealTime;
    cfg.song_order = c.start_order;
    cfg.catch_up = c.catch_up;
    cfg.catch_up_order = c.target_order;
    BootForTest(cfg);
    EXPECT_FALSE(CatchingUp()) << c.start_order << " " << c.target_order;
    EXPECT_EQ(Mode(), ClockMode::kRealTime);
  }
}

}  // namespace
}  // namespace machine

namespace machine {
namespace {

void BootRealTime() {
  Config cfg = testing::DeterministicConfig();
  cfg.clock = ClockMode::kRealTime;
  BootForTest(cfg);
}

int64_t AheadOfTheWallNs() {
  return NowNs() - (HostSteadyNs() - State().clock.wall_epoch_ns);
}

// The zoom's pacing: wait for the display to be active, then for the next
// vertical retrace. Bit 0 flips twice a scan line, so each wait is hundreds
// of steps from one status change to the next; sleeping at every step would
// be about 900 sleeps a frame. Watched (here through the shared display the
// front end's window reads), each retrace waits for the wall: one sleep a
// frame, and virtual time is not ahead of the wall when the picture goes
// out. Unwatched, the clock only keeps within its slack (50 ms) of the wall.
TEST(RealTimeClock, WaitingOnTheStatusBitsSleepsOncePerFrameOrSlackNotPerStep) {
  for (const bool watched : {true, false}) {
    SCOPED_TRACE(watched ? "watched" : "unwatched");
    DisplayShutdown();
    Config cfg = testing::DeterministicConfig();
    cfg.clock = ClockMode::kRealTime;
    cfg.display = watched ? DisplayKind::kShared : DisplayKind::kNone;
    BootForTest(cfg);
    BiosSetMode(0x13);
    const int64_t t0 = NowNs();
    const uint64_t sleeps0 = RealTimeStatsForTest().sleeps;
    int64_t most_ahead = 0, most_ahead_in_retrace = 0;
    for (int frame = 0; frame < 10; ++frame) {
      while (In8(0x3DA) & 0x01) most_ahead = std::max(most_ahead, AheadOfTheWallNs());
      while (!(In8(0x3DA) & 0x08)) most_ahead = std::max(most_ahead, AheadOfTheWallNs());
      most_ahead_in_retrace = std::max(most_ahead_in_retrace, AheadOfTheWallNs());
    }
    const int64_t span = NowNs() - t0;
    EXPECT_GT(span, 9 * 14'000'000);  // ten frames of 70 Hz
    const uint64_t sleeps = RealTimeStatsForTest().sleeps - sleeps0;
    if (watched) {
      EXPECT_LE(sleeps, 11u);
      EXPECT_LE(most_ahead_in_retrace, 1'000'000);
    } else {
      EXPECT_LE(sleeps, uint64_t(span / 50'000'000 + 1));
      // The slack plus the interval between readings of the wall (1 ms).
      EXPECT_LE(most_ahead, 51'000'000);
    }
  }
  DisplayShutdown();
}

// No event for 300 ms (no timing on the CRT controller, the timer stopped,
// a very slow song): one long sleep, during which the display is still
// pumped.
TEST(RealTimeClock, ALongSleepPumpsTheDisplay) {
  BootRealTime();
  Out16(0x3D4, 0x0011);  // unprotect, then vertical total and overflow 0
  Out16(0x3D4, 0x0006);
  Out16(0x3D4, 0x0007);
  Out8(0x43, 0x34);
  SongStart(0, 0, 1, 255, 1000);
  ASSERT_GT(NextEventNs(), NowNs() + 300'000'000);
  const RealTimeStats before = RealTimeStatsForTest();
  const int64_t t0 = NowNs();
  WaitNs(300'000'000);
  EXPECT_GE(NowNs(), t0 + 300'000'000);  // and on to the wall, which the sleep overshot
  EXPECT_EQ(RealTimeStatsForTest().sleeps - before.sleeps, 1u);
  // About six pumps, one per 50 ms; at least two even on a host that
  // oversleeps.
  EXPECT_GE(RealTimeStatsForTest().pumps - before.pumps, 2u);
}

}  // namespace
}  // namespace machine
