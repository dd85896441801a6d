/*
 * Drives the timer through its ports in virtual time and checks when its interrupts come and what
 * they leave behind. The fixture boots a deterministic machine and hooks INT 1Ch, so that ticks
 * delivered during a WaitNs or Poll are logged with their clock time. The log is global and is
 * emptied before each test.
 */
#include "machine/timer.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "machine/core_testing.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/state.h"

namespace machine {
namespace {

std::vector<int64_t> g_tick_times;
bool g_flag_in_handler = true;

void RecordTick() {
  g_tick_times.push_back(NowNs());
  g_flag_in_handler = InterruptsEnabled();
}

uint32_t TickCount() {
  const uint8_t* b = HostPtr(FarPtr{kBiosDataSeg, kTickCountOfs});
  return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BootDeterministic();
    g_tick_times.clear();
    SetIntVec(0x1C, RegisterHandler(RecordTick));
  }
  // Runs exactly the next n timer interrupts.
  void RunIrqs(int n) {
    // Each delivery moves the next due time on by a period, so it is read afresh every round. The
    // timer must be counting: a stopped one reports INT64_MAX.
    for (int i = 0; i < n; ++i) WaitNs(PitNextIrqNs() - NowNs());
  }
  void Program(uint16_t count) {
    // Access bits 3 (34h >> 4 & 3) ask for the low byte, then the high; counting starts at the
    // second.
    Out8(0x43, 0x34);
    Out8(0x40, uint8_t(count));
    Out8(0x40, uint8_t(count >> 8));
  }
};

TEST_F(TimerTest, BootTimerRunsAt18HzFromTimeZero) {
  // 65536 / 1193181.67 Hz = 54.9254 ms.
  EXPECT_EQ(PitNextIrqNs(), 54925416);
  WaitNs(3'600'000'000'000);  // one hour: 3600 * 18.2065 = 65543.4 ticks
  EXPECT_EQ(TickCount(), 65543u);
  EXPECT_EQ(g_tick_times.size(), 65543u);
}

TEST_F(TimerTest, IrqTimesAreExactMultiplesOfTheProgrammedPeriod) {
  Program(11931);
  const int64_t start = NowNs();
  RunIrqs(1000);
  ASSERT_EQ(g_tick_times.size(), 1000u);
  // Rounding down once from the start keeps errors from adding up: a period is about 9999315.555
  // ns, so summing truncated periods would be some 555 ns early by tick 1000.
  for (int64_t k = 1; k <= 1000; ++k)
    ASSERT_EQ(g_tick_times[size_t(k - 1)], start + k * 11931 * 12'000'000'000 / 14318180) << k;
}

TEST_F(TimerTest, CountZeroMeans65536) {
  Program(0);
  const int64_t start = NowNs();
  EXPECT_EQ(State().pit.reload, 65536u);
  EXPECT_EQ(PitNextIrqNs(), start + 54925416);
}

TEST_F(TimerTest, ControlWordStopsCountingUntilBothBytesArrive) {
  Out8(0x43, 0x34);
  EXPECT_EQ(PitNextIrqNs(), INT64_MAX);
  WaitNs(200'000'000);
  // Low byte of 2E9Bh = 11931; alone it must not start the counter.
  Out8(0x40, 0x9B);
  EXPECT_EQ(PitNextIrqNs(), INT64_MAX);
  EXPECT_TRUE(g_tick_times.empty());
  Out8(0x40, 0x2E);  // 11931 counting from the time of this write
  EXPECT_EQ(PitNextIrqNs(), NowNs() + 11931LL * 12'000'000'000 / 14318180);
}

TEST_F(TimerTest, HandlerRunsWithInterruptFlagClearAndAcknowledgesEachIrq) {
  RunIrqs(5);
  EXPECT_FALSE(g_flag_in_handler);
  EXPECT_TRUE(InterruptsEnabled());
  EXPECT_EQ(State().pit.irq_count, 5u);
  EXPECT_EQ(State().pit.eoi_count, 5u);
  EXPECT_EQ(TickCount(), 5u);
}

TEST_F(TimerTest, TickCountWrapsAtMidnightAndSetsTheFlag) {
  uint8_t* b = HostPtr(FarPtr{kBiosDataSeg, kTickCountOfs});
  b[0] = 0xAF, b[1] = 0x00, b[2] = 0x18, b[3] = 0x00;  // 1800AFh
  RunIrqs(1);
  EXPECT_EQ(TickCount(), 0u);
  EXPECT_EQ(*HostPtr(FarPtr{kBiosDataSeg, kMidnightFlagOfs}), 1);
  RunIrqs(1);
  EXPECT_EQ(TickCount(), 1u);
}

TEST_F(TimerTest, MaskedIrqStaysPendingUntilTheFlagIsSet) {
  const int64_t due = PitNextIrqNs();
  DisableInterrupts();
  // A wait of due + 1000 from now ends past the due time, wherever the clock stood.
  WaitNs(due + 1000);
  EXPECT_TRUE(g_tick_times.empty());
  EnableInterrupts();
  EXPECT_TRUE(g_tick_times.empty());  // delivered at the next poll point, not at STI
  Poll();
  ASSERT_EQ(g_tick_times.size(), 1u);
  EXPECT_GE(g_tick_times[0], due);
}

TEST_F(TimerTest, MaskRegisterHoldsIrq0Back) {
  Out8(0x21, 0x01);
  EXPECT_EQ(In8(0x21), 0x01);
  WaitNs(200'000'000);
  EXPECT_TRUE(g_tick_times.empty());
  Out8(0x21, 0x00);
  Poll();
  EXPECT_EQ(g_tick_times.size(), 3u);  // none lost: 3 periods fell in 200 ms
}

TEST_F(TimerTest, LatchedCountReadsLowThenHigh) {
  Program(1000);
  WaitNs(100'000);  // 119 input clocks, plus the cost of the latch command
  // Access bits 0 latch the count and leave the mode alone, so time spent on the two reads cannot
  // alter it.
  Out8(0x43, 0x00);
  const uint8_t lo = In8(0x40), hi = In8(0x40);
  // 101000 ns is 120.5 clocks, rounded down to 120, so the latch holds 880 (0370h): 70h, then 03h.
  const int elapsed_clocks = int((100'000 + 1000) * 14318180LL / 12'000'000'000);
  EXPECT_EQ(lo | hi << 8, 1000 - elapsed_clocks);
}

}  // namespace
}  // namespace machine
