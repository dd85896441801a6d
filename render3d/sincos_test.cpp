// The sine tables: values, clamping of the bit count, heap placement and
// exhaustion.
#include <gtest/gtest.h>

#include "machine/memory.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"
#include "runtime/testing.h"

namespace {

// Each test gets a fresh machine and a heap from 0x20000, so the table addresses can be checked.
class SinCosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime::BootTestMachine();
    runtime::HeapInit(0x20000, 0x90000);
  }
};

// Offset of p in machine memory; p must point into it.
uint32_t LinearOf(const void* p) {
  return uint32_t(static_cast<const uint8_t*>(p) - machine::Memory());
}

TEST_F(SinCosTest, TenBitTablesHoldTheRoundedValues) {
  InitSinCos(10);
  EXPECT_EQ(AngleMask, 1023);
  struct Case {
    int i, value;
  };
  // Entry 1 is 256 * sin(2 * pi / 1024) = 1.57, rounded to 2; entry 2 is 3.14, rounded to 3.
  for (Case c : {Case{0, 0}, Case{1, 2}, Case{2, 3}, Case{128, 181}, Case{256, 256}, Case{512, 0},
                 Case{768, -256}, Case{1023, -2}})
    EXPECT_EQ(SinTab[c.i], c.value) << c.i;
  for (Case c : {Case{0, 256}, Case{128, 181}, Case{256, 0}, Case{512, -256}})
    EXPECT_EQ(CosTab[c.i], c.value) << c.i;
  for (int i = 0; i < 1024; ++i) {
    ASSERT_GE(SinTab[i], -256);
    ASSERT_LE(SinTab[i], 256);
    // Cosine is sine a quarter turn on, 256 of 1024 steps, with the index wrapped by the mask.
    ASSERT_EQ(CosTab[i], SinTab[(i + 256) & 1023]) << i;
  }
}

TEST_F(SinCosTest, ZeroBitsActAsOne) {
  // Two steps a turn: angles 0 and pi.
  InitSinCos(0);
  EXPECT_EQ(AngleMask, 1);
  EXPECT_EQ(SinTab[0], 0);
  EXPECT_EQ(SinTab[1], 0);
  EXPECT_EQ(CosTab[0], 256);
  EXPECT_EQ(CosTab[1], -256);
}

TEST_F(SinCosTest, MoreThan14BitsActAs14) {
  InitSinCos(20);
  EXPECT_EQ(AngleMask, 16383);
  // A quarter of 16384 steps; 8192 is the half turn.
  EXPECT_EQ(SinTab[4096], 256);
  EXPECT_EQ(CosTab[8192], -256);
}

TEST_F(SinCosTest, TablesComeFromTheHeapSinFirstAndStayAllocated) {
  const uint32_t before = runtime::MemAvail();
  InitSinCos(10);
  const uint32_t sin_at = LinearOf(SinTab), cos_at = LinearOf(CosTab);
  EXPECT_GE(sin_at, 0x20000u);
  // 1024 entries of two bytes lie between the two tables' starts.
  EXPECT_GE(cos_at, sin_at + 2048);
  const uint32_t used = before - runtime::MemAvail();
  EXPECT_GE(used, 4096u);
  InitSinCos(10);  // a second call takes fresh tables
  EXPECT_GT(LinearOf(SinTab), cos_at);
  EXPECT_EQ(before - runtime::MemAvail(), 2 * used);
}

TEST_F(SinCosTest, ExhaustedHeapIsRunTimeError203) {
  const runtime::ChildRun r = runtime::RunInChild([] {
    runtime::BootTestMachine();
    // 3000 bytes hold the first table of 2048 but not the second, so the cosine request is the one
    // that fails.
    runtime::HeapInit(0x20000, 0x20000 + 3000);
    InitSinCos(10);
  });
  EXPECT_EQ(r.exit_code, 203);
}

}  // namespace
