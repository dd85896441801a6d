/*
 * Checks port 60h and the key schedule in virtual time. Tests put keys in the config before
 * booting, move the clock with WaitNs or by polling the port, and read back the last scan code.
 */
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include "machine/core_testing.h"
#include "machine/ports.h"

namespace machine {
namespace {

ScheduledKey At(int64_t ns, uint8_t code) {
  return ScheduledKey{Moment{false, ns, 0, 0}, code};
}
ScheduledKey AtPos(uint16_t order, uint16_t row, uint8_t code) {
  return ScheduledKey{Moment{true, 0, order, row}, code};
}

TEST(Keyboard, PortHoldsTheLastScanCode) {
  testing::BootDeterministic();
  EXPECT_EQ(In8(0x60), 0x00);
  KeyboardPress(0x01);
  EXPECT_EQ(In8(0x60), 0x01);
  KeyboardPress(0x81);
  EXPECT_EQ(In8(0x60), 0x81);
  EXPECT_EQ(In8(0x60), 0x81);
}

TEST(Keyboard, ScheduleDeliversAtTimesAndSongPositions) {
  Config cfg = testing::DeterministicConfig();
  cfg.keys = {At(1'500'000'000, 0x01), AtPos(2, 0, 0x81)};
  BootForTest(cfg);
  // WaitNs takes a duration, hence the subtraction of NowNs; it stops 1 ns early to show that the
  // key does not come too soon.
  WaitNs(1'500'000'000 - 1 - NowNs());
  EXPECT_EQ(KeyboardReadData(), 0x00);
  WaitNs(1);
  EXPECT_EQ(KeyboardReadData(), 0x01);
  // Order 2 row 0 comes after two orders of 64 rows, at 120 ms a row: 15.36 s.
  const int64_t at_2_0 = 128 * 120'000'000LL;
  EXPECT_EQ(KeyboardNextEventNs(), at_2_0);
  WaitNs(at_2_0 - 1 - NowNs());
  EXPECT_EQ(KeyboardReadData(), 0x01);
  WaitNs(1);
  EXPECT_EQ(KeyboardReadData(), 0x81);
  EXPECT_EQ(KeyboardNextEventNs(), INT64_MAX);
}

// The second key's moment, 1 s, passes while the first still waits for 2 s; then both go out at 2
// s.
TEST(Keyboard, KeysGoOutInTheirOrderAPassedMomentRightAfterThePrevious) {
  Config cfg = testing::DeterministicConfig();
  cfg.keys = {At(2'000'000'000, 0x1C), At(1'000'000'000, 0x9C)};
  BootForTest(cfg);
  WaitNs(1'999'999'999 - NowNs());
  EXPECT_EQ(KeyboardReadData(), 0x00);
  EXPECT_EQ(KeyboardNextEventNs(), 2'000'000'000);
  WaitNs(1);
  EXPECT_EQ(KeyboardReadData(), 0x9C);  // both delivered, the second last
  EXPECT_EQ(State().kbd.schedule_next, 2u);
}

TEST(Keyboard, WaitingOnThePortMovesTimeToTheKey) {
  Config cfg = testing::DeterministicConfig();
  cfg.keys = {At(5'000'000'000, 0x01)};
  BootForTest(cfg);
  int reads = 0;
  while (In8(0x60) != 0x01) ++reads;
  EXPECT_GE(NowNs(), 5'000'000'000);
  EXPECT_LT(NowNs(), 5'000'000'000 + 10'000);
  EXPECT_LT(reads, 1000);  // event to event, not bus cycle by bus cycle
}

}  // namespace
}  // namespace machine
