/*
 * Checks what port accesses leave in the trace, what they cost in virtual time, and what they do
 * on unattached ports and the interrupt controller; each test runs on a freshly booted machine
 * with the trace on.
 */
#include "machine/ports.h"

#include <gtest/gtest.h>

#include "machine/core_testing.h"
#include "machine/timer.h"

namespace machine {
namespace {

class PortsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BootDeterministic();
    SetPortTrace(true);
  }
  void TearDown() override { SetPortTrace(false); }
};

TEST_F(PortsTest, TraceRecordsEachAccessOnceInOrder) {
  Out8(0x80, 0x12);
  Out16(0x3C4, 0x0F02);
  // The value read goes into the expected event, so the test does not depend on what this port
  // returns.
  const uint8_t v = In8(0x61);
  const std::vector<PortEvent> want = {{PortEvent::kOut8, 0x80, 0x12},
                                       {PortEvent::kOut16, 0x3C4, 0x0F02},
                                       {PortEvent::kIn8, 0x61, v}};
  EXPECT_EQ(TakePortTrace(), want);
  // The first take emptied the trace.
  EXPECT_TRUE(TakePortTrace().empty());
}

TEST_F(PortsTest, EachAccessCostsOneBusCycle) {
  const int64_t t0 = NowNs();
  Out8(0x80, 0);
  Out16(0x3D4, 0x0013);
  In8(0x201);
  // The 16-bit write costs the same as an 8-bit access.
  EXPECT_EQ(NowNs() - t0, 3 * CostNs(Cost::kPortIo));
}

TEST_F(PortsTest, UnattachedPortsIgnoreWritesAndReadFF) {
  for (uint16_t port : {uint16_t(0x61), uint16_t(0x201), uint16_t(0x378), uint16_t(0x3F8)}) {
    Out8(port, 0x55);
    EXPECT_EQ(In8(port), 0xFF) << port;
  }
}

TEST_F(PortsTest, InterruptControllerCountsNonSpecificEoi) {
  const uint64_t before = State().pit.eoi_count;
  Out8(0x20, 0x20);
  // Only the 0x20 above raises the count, hence before + 1.
  Out8(0x20, 0x60);  // a specific EOI: not counted
  EXPECT_EQ(State().pit.eoi_count, before + 1);
}

TEST_F(PortsTest, TraceOffRecordsNothing) {
  SetPortTrace(false);
  Out8(0x80, 1);
  SetPortTrace(true);
  EXPECT_TRUE(TakePortTrace().empty());
}

}  // namespace
}  // namespace machine
