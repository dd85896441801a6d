// The logo part's drawing on the machine: the dissolve puts every picture
// byte in its place whatever the random sequence, and the split ends black.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assets/opening_pictures.h"
#include "machine/bios_video.h"
#include "machine/clock.h"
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

TEST(LogoSplit, EndsWithTheScreenBlack) {
  objects_test::BootMachine(objects_test::TestConfig(0, 0));
  machine::BiosSetMode(0x13);
  machine::VideoCopyIn(0xA000, 0, LogoPicture.pixels, 64000, 1);
  LogoSnapshot = runtime::GetMem(64000);
  std::memcpy(runtime::As<uint8_t>(LogoSnapshot), LogoPicture.pixels, 64000);
  SplitToCorners();
  const std::vector<uint8_t> s = Screen();
  EXPECT_EQ(s, std::vector<uint8_t>(64000, 0));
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
