/*
 * Runs the timer module on a simulated machine in virtual time and checks what it leaves on the
 * ports, in interrupt vector 1Ch and in its own state. The fixture boots the machine, clears the
 * module's globals and puts a recording handler on the vector before a test calls StartTimer.
 * Waiting for IRQ0s then drives TimerTick, which calls CountTick and, when enough input clocks
 * have gathered, the recording handler. Tests that end the program do so in a child process and
 * inspect the machine it leaves through a file.
 */
#include "musicsync/musicsync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/core_testing.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/timer.h"
#include "runtime/error.h"
#include "runtime/program.h"

namespace {

using machine::FarPtr;
using machine::PortEvent;

int g_ticks = 0;                 // calls of the tick procedure
std::vector<int> g_chained_at;   // tick numbers at which the previous handler ran
std::vector<int64_t> g_tick_ns;  // virtual time of each tick

void CountTick() {
  ++g_ticks;
  g_tick_ns.push_back(machine::NowNs());
}
// TimerTick calls the tick procedure before it chains, so g_ticks already includes the current
// tick here: at 30 Hz the first entry is 2, not 1.
void PreviousHandler() {
  g_chained_at.push_back(g_ticks);
}

// The module's globals outlive a test. OldInt1C matters most: a pointer left from an earlier test
// would make StopTimer write the vector even though nothing was started.
void ResetModule() {
  musicsync::TickCallback = nullptr;
  musicsync::OldInt1C = FarPtr{};
  musicsync::PitDivisor = 0;
  musicsync::ChainAccumulator = 0;
  musicsync::Ticking = false;
}

// The writes to the timer's ports, in order.
std::vector<PortEvent> TimerWrites() {
  std::vector<PortEvent> out;
  // The trace holds every traced port access; the filter lets a test compare the timer's writes
  // exactly, whatever else was recorded.
  for (const PortEvent& e : machine::TakePortTrace())
    if (e.kind == PortEvent::kOut8 && (e.port == 0x40 || e.port == 0x43)) out.push_back(e);
  return out;
}

PortEvent W(uint16_t port, uint16_t value) {
  return PortEvent{PortEvent::kOut8, port, value};
}

class MusicSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::testing::BootDeterministic();
    ResetModule();
    g_ticks = 0;
    g_chained_at.clear();
    g_tick_ns.clear();
    previous_ = machine::RegisterHandler(PreviousHandler);
    // StartTimer must find this handler on the vector, since it saves what is there for chaining
    // and for StopTimer to put back.
    machine::SetIntVec(0x1C, previous_);
    machine::SetPortTrace(true);
  }
  void TearDown() override { machine::SetPortTrace(false); }
  // Runs real IRQ0s through the machine until the tick procedure ran n times.
  void RunTicks(int n) {
    while (g_ticks < n) machine::WaitNs(machine::PitNextIrqNs() - machine::NowNs());
  }
  FarPtr previous_;
};

// The two bytes are the divisor 1193181 / hz, rounded down: 30 Hz gives 39772 = 9B5Ch, so low is
// 5Ch and high 9Bh.
struct RateCase {
  uint16_t hz;
  uint8_t low, high;
};

class ProgrammedRate : public MusicSyncTest, public ::testing::WithParamInterface<RateCase> {};

TEST_P(ProgrammedRate, WritesModeThenLowThenHighByte) {
  const RateCase c = GetParam();
  StartTimer(CountTick, c.hz);
  EXPECT_EQ(TimerWrites(),
            (std::vector<PortEvent>{W(0x43, 0x34), W(0x40, c.low), W(0x40, c.high)}));
  EXPECT_EQ(musicsync::PitDivisor, c.low | c.high << 8);
  EXPECT_EQ(machine::State().pit.reload, uint32_t(c.low | c.high << 8));
  StopTimer();
}

INSTANTIATE_TEST_SUITE_P(Rates, ProgrammedRate,
                         ::testing::Values(RateCase{30, 0x5C, 0x9B},    // 39772
                                           RateCase{50, 0x37, 0x5D},    // 23863
                                           RateCase{60, 0xAE, 0x4D},    // 19886
                                           RateCase{100, 0x9B, 0x2E}),  // 11931
                         [](const ::testing::TestParamInfo<RateCase>& i) {
                           return std::to_string(i.param.hz) + "Hz";
                         });

// A chain falls on each tick where the sum of divisors passes another multiple of 65536. At 50 Hz
// the sum is 47726 after two ticks and 71589 after three, so the first chain is at tick 3; 1000
// ticks give 23863000 / 65536, or 364 whole chains.
struct ChainCase {
  uint16_t hz;
  std::vector<int> first_chains;
  size_t chains_in_1000;
};

class Chaining : public MusicSyncTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(Chaining, PreviousHandlerKeepsItsRate) {
  const ChainCase& c = GetParam();
  StartTimer(CountTick, c.hz);
  RunTicks(1000);
  ASSERT_EQ(g_ticks, 1000);
  // Must stop the test on failure: the range built next would otherwise run past the end of
  // g_chained_at.
  ASSERT_GE(g_chained_at.size(), c.first_chains.size());
  EXPECT_EQ(std::vector<int>(g_chained_at.begin(), g_chained_at.begin() + c.first_chains.size()),
            c.first_chains);
  EXPECT_EQ(g_chained_at.size(), c.chains_in_1000);
  // One tick procedure call per IRQ0, acknowledged once each (no second EOI).
  const machine::PitState& pit = machine::State().pit;
  EXPECT_EQ(pit.irq_count, 1000u);
  EXPECT_EQ(pit.eoi_count, 1000u);
  StopTimer();
}

INSTANTIATE_TEST_SUITE_P(Rates, Chaining,
                         ::testing::Values(ChainCase{30, {2, 4, 5, 7, 9, 10, 12, 14}, 606},
                                           ChainCase{50, {3, 6, 9, 11, 14}, 364}),
                         [](const ::testing::TestParamInfo<ChainCase>& i) {
                           return std::to_string(i.param.hz) + "Hz";
                         });

TEST_F(MusicSyncTest, AccumulatorFollowsTheInputClocks) {
  StartTimer(CountTick, 30);
  RunTicks(1);
  EXPECT_EQ(musicsync::ChainAccumulator, 39772);
  // RunTicks takes a total, not an increment, so this runs one more tick: 2 * 39772 = 79544, which
  // chains and leaves 79544 - 65536 = 14008.
  RunTicks(2);
  EXPECT_EQ(musicsync::ChainAccumulator, 14008);
  // Tick 3 reaches 53780 without chaining; tick 4 reaches 93552 and leaves 28016. The remainder is
  // carried over, which keeps the previous handler's average rate exact.
  RunTicks(4);
  EXPECT_EQ(musicsync::ChainAccumulator, 28016);
  StopTimer();
}

TEST_F(MusicSyncTest, TickRunsWithInterruptsDisabled) {
  // Static, so that the lambda needs no capture and still converts to a TickProc. It starts true
  // so that a tick that never ran fails the test.
  static bool flag_seen = true;
  StartTimer([] { flag_seen = machine::InterruptsEnabled(); }, 100);
  machine::WaitNs(machine::PitNextIrqNs() - machine::NowNs());
  EXPECT_FALSE(flag_seen);
  EXPECT_TRUE(machine::InterruptsEnabled());
  StopTimer();
}

TEST_F(MusicSyncTest, StopTimerRestoresRateAndTheVectorFound) {
  StartTimer(CountTick, 60);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::RegisterHandler(TimerTick));
  RunTicks(10);
  // Discards the writes StartTimer made, so that the next check sees those of StopTimer alone.
  machine::TakePortTrace();
  StopTimer();
  EXPECT_EQ(TimerWrites(), (std::vector<PortEvent>{W(0x43, 0x34), W(0x40, 0), W(0x40, 0)}));
  EXPECT_EQ(machine::GetIntVec(0x1C), previous_);
  // A count of 0 written to the timer stands for 65536.
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  // Back at 18.2 Hz the previous handler runs on every tick again.
  const size_t chained = g_chained_at.size();
  const uint64_t irqs = machine::State().pit.irq_count;
  machine::WaitNs(1'000'000'000);
  EXPECT_EQ(g_chained_at.size() - chained, machine::State().pit.irq_count - irqs);
  EXPECT_EQ(g_ticks, 10);
}

// With OldInt1C still zero there is no saved vector to restore, so only the rate is written.
TEST_F(MusicSyncTest, StopTimerBeforeAnyStartLeavesTheVector) {
  const FarPtr other{0x1234, 0x5678};
  machine::SetIntVec(0x1C, other);
  StopTimer();
  EXPECT_EQ(machine::GetIntVec(0x1C), other);
  EXPECT_EQ(TimerWrites(), (std::vector<PortEvent>{W(0x43, 0x34), W(0x40, 0), W(0x40, 0)}));
}

// The bytes are plain binary, not BCD: 23h reads as 35 and 10h as 16.
TEST_F(MusicSyncTest, MusicPositionBytes) {
  machine::Memory()[0x4F0] = 0x23;
  machine::Memory()[0x4F2] = 0x10;
  uint16_t order = 0, row = 0;
  GetMusicPos(order, row);
  EXPECT_EQ(order, 35);
  EXPECT_EQ(row, 16);
}

TEST_F(MusicSyncTest, MusicPositionReadsOrderFirst) {
  machine::Config cfg = machine::testing::DeterministicConfig();
  cfg.song_order = 0;
  cfg.song_row = 63;  // 1:0 comes at 120 ms
  machine::BootForTest(cfg);
  const int64_t read = machine::CostNs(machine::Cost::kSharedRead);
  // Ends the wait one and a half read costs before the change, so that it falls between the two
  // reads. The order is then still 0 while the row is already that of 1:0, giving 0:0, a position
  // the player was not at.
  machine::WaitNs(120'000'000 - read - read / 2 - machine::NowNs());
  uint16_t order = 9, row = 9;
  GetMusicPos(order, row);  // the player moves on between the two reads
  EXPECT_EQ(order, 0);
  EXPECT_EQ(row, 0);
}

TEST_F(MusicSyncTest, SameRunGivesTheSameTraceAndTicks) {
  auto run = [this] {
    // Boots afresh and empties the tick records, so both runs start from the same state.
    SetUp();
    StartTimer(CountTick, 100);
    uint16_t order = 0, row = 0;
    do {
      GetMusicPos(order, row);
      // Puts each row read into the port trace, so comparing traces also compares the positions
      // seen and the number of passes.
      machine::Out8(0x3C8, uint8_t(row));
    } while (row < 4);
    StopTimer();
    return std::make_pair(machine::TakePortTrace(), g_tick_ns);
  };
  const auto first = run();
  const auto second = run();
  EXPECT_GT(first.second.size(), 40u);
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
}

TEST_F(MusicSyncTest, ZeroRateIsRunError200BeforeVectorOrTimer) {
  machine::testing::TempMachineFile file;
  machine::Config cfg = machine::testing::DeterministicConfig();
  cfg.machine_file = file.path;
  // The exit happens in a child process, whose memory is lost to this one; the machine file
  // carries its final state across.
  EXPECT_EXIT(
      {
        machine::BootForTest(cfg);
        machine::SetIntVec(0x1C, previous_);
        StartTimer(CountTick, 0);
      },
      ::testing::ExitedWithCode(200), "");
  machine::AttachForTest(cfg);  // the machine the child left
  EXPECT_EQ(machine::GetIntVec(0x1C), previous_);
  // 36h is the mode from before any StartTimer; 34h here would mean that the module had programmed
  // the timer.
  EXPECT_EQ(machine::State().pit.control, 0x36);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
}

TEST_F(MusicSyncTest, EndingWhileTickingPutsRateAndVectorBack) {
  machine::testing::TempMachineFile file;
  machine::Config cfg = machine::testing::DeterministicConfig();
  cfg.machine_file = file.path;
  EXPECT_EXIT(
      {
        machine::BootForTest(cfg);
        machine::SetIntVec(0x1C, previous_);
        StartTimer(CountTick, 100);
        RunTicks(3);
        runtime::RunError(204);
      },
      ::testing::ExitedWithCode(204), "");
  machine::AttachForTest(cfg);
  EXPECT_EQ(machine::GetIntVec(0x1C), previous_);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  // 34h shows that the exit hook reprogrammed the timer through StopTimer.
  EXPECT_EQ(machine::State().pit.control, 0x34);
}

// StopTimer clears Ticking, so the exit hook does nothing. Without that flag it would put the old
// vector over the one set later.
TEST_F(MusicSyncTest, EndingAfterStopLeavesTheVectorAlone) {
  machine::testing::TempMachineFile file;
  machine::Config cfg = machine::testing::DeterministicConfig();
  cfg.machine_file = file.path;
  const FarPtr later{0x2222, 0x0010};
  EXPECT_EXIT(
      {
        machine::BootForTest(cfg);
        StartTimer(CountTick, 30);
        StopTimer();
        machine::SetIntVec(0x1C, later);
        runtime::Halt(0);
      },
      ::testing::ExitedWithCode(0), "");
  machine::AttachForTest(cfg);
  EXPECT_EQ(machine::GetIntVec(0x1C), later);
}

}  // namespace
