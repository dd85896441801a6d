// The logo part's drawing on the machine: the dissolve puts every picture
// byte in its place whatever the random sequence, and the split ends black.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/opening_pictures.h"
#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/video_memory.h"
#include "objects/testkit.h"
#include "opening/logo_part.h"
#include "runtime/heap.h"
#include "runtime/services.h"

namespace {

std::vector<uint8_t> Screen() {
  std::vector<uint8_t> s(64000);
  for (uint32_t i = 0; i < 64000; ++i) s[i] = machine::VideoRead8(0xA000, uint16_t(i));
  return s;
}

class LogoTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig(0, 0));
    machine::BiosSetMode(0x13);
  }
};

TEST_P(LogoTest, DissolveDrawsEveryPixelOnceAndFreesItsList) {
  runtime::RandSeed = GetParam();
  const uint32_t free_before = runtime::MemAvail();
  const int64_t t0 = machine::NowNs();
  const uint64_t irqs0 = machine::State().pit.irq_count;
  DissolveLogo();
  // The BIOS timer handler's acknowledgement is the only other cost on the way.
  const int64_t timer_ns =
      int64_t(machine::State().pit.irq_count - irqs0) * machine::CostNs(machine::Cost::kPortIo);
  const int64_t spent = machine::NowNs() - t0 - timer_ns;
  EXPECT_EQ(runtime::MemAvail(), free_before);
  const std::vector<uint8_t> s = Screen();
  ASSERT_EQ(std::memcmp(s.data(), LogoPicture.pixels, 64000), 0);
  // 64,000 byte stores and 32,000 random numbers, no more: none drawn twice.
  EXPECT_EQ(spent, 64000 * machine::CostNs(machine::Cost::kVideoByte) +
                       32000 * machine::CostNs(machine::Cost::kRandom));
}

INSTANTIATE_TEST_SUITE_P(Seeds, LogoTest, ::testing::Values(0, 1, -1, 123456789),
                         [](const ::testing::TestParamInfo<int32_t>& i) {
                           const int32_t v = i.param;
                           return v < 0 ? "minus" + std::to_string(-int64_t(v)) : std::to_string(v);
                         });

// The finished logo on the screen and in LogoSnapshot, as the split finds it.
// The picture has no colour 0, so every black pixel is one the split cleared.
void LogoOnScreenAndInTheSnapshot() {
  objects_test::BootMachine(objects_test::TestConfig(0, 0));
  machine::BiosSetMode(0x13);
  machine::VideoCopyIn(0xA000, 0, LogoPicture.pixels, 64000, 1);
  LogoSnapshot = runtime::GetMem(64000);
  std::memcpy(runtime::As<uint8_t>(LogoSnapshot), LogoPicture.pixels, 64000);
}

TEST(LogoSplit, EndsWithTheScreenBlack) {
  LogoOnScreenAndInTheSnapshot();
  SplitToCorners();
  const std::vector<uint8_t> s = Screen();
  EXPECT_EQ(s, std::vector<uint8_t>(64000, 0));
}

// How many of the cross's column cells (columns 159 and 160 of every row but
// the cross's own rows 99 and 100) are black, and whether those are the first
// ones row by row, the left column before the right one in each row.
struct ColumnClear {
  int cleared = 0;
  bool in_row_order = true;
};
std::vector<ColumnClear> g_column_clears;

// A mode 13h byte straight from the planes, at no cost of machine time.
uint8_t ScreenByte(uint16_t off) {
  return machine::State().vga.planes[off & 3][off & 0xFFFC];
}

void TakeColumnClear() {
  ColumnClear c;
  bool gap = false;
  for (uint16_t y = 0; y < 200; ++y) {
    if (y == 99 || y == 100) continue;
    for (uint16_t x : {uint16_t(159), uint16_t(160)}) {
      const bool black = ScreenByte(uint16_t(y * 320 + x)) == 0;
      if (black && gap) c.in_row_order = false;
      if (!black) gap = true;
      c.cleared += black;
    }
  }
  g_column_clears.push_back(c);
}

TEST(LogoSplit, CrossColumnsAreClearedRowByRow) {
  LogoOnScreenAndInTheSnapshot();
  // A look at the two columns every few stores: the timer at 8 input clocks
  // (about 6.7 us) a tick, interrupt 1Ch taking the look.
  g_column_clears.clear();
  machine::SetIntVec(0x1C, machine::RegisterHandler(TakeColumnClear));
  machine::Out8(0x43, 0x34);
  machine::Out8(0x40, 8);
  machine::Out8(0x40, 0);
  SplitToCorners();
  machine::SetIntVec(0x1C, machine::BiosDummyHandler());
  ASSERT_FALSE(g_column_clears.empty());
  int partial = 0, out_of_order = 0;
  for (const ColumnClear& c : g_column_clears) {
    partial += c.cleared > 0 && c.cleared < 396;
    out_of_order += !c.in_row_order;
  }
  EXPECT_EQ(out_of_order, 0) << "black cells that are not the first ones row by row";
  EXPECT_GT(partial, 4);  // seen while the clearing went on
  EXPECT_EQ(g_column_clears.back().cleared, 396);
}

TEST(LogoPixel, OffsetWrapsAtSixteenBits) {
  objects_test::BootMachine(objects_test::TestConfig(0, 0));
  machine::BiosSetMode(0x13);
  PutPixel(0, 205, 7);  // 205 * 320 = 65600: offset 64
  EXPECT_EQ(machine::VideoRead8(0xA000, 64), 7);
  PutPixel(319, 199, 9);
  EXPECT_EQ(machine::VideoRead8(0xA000, 63999), 9);
}

}  // namespace
