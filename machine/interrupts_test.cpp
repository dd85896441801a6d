/*
 * Checks the vector table's bytes in machine memory, the addresses given to handlers, and how a
 * call treats the interrupt flag and addresses it does not know. Each test boots a deterministic
 * machine; HandlerA records that it ran and what the flag was inside it.
 */
#include "machine/interrupts.h"

#include <gtest/gtest.h>

#include "machine/core_testing.h"

namespace machine {
namespace {

int g_calls = 0;
// Starts true, so only a run of HandlerA with the flag clear can make it false.
bool g_flag_inside = true;
void HandlerA() {
  ++g_calls;
  g_flag_inside = InterruptsEnabled();
}
void HandlerB() {}

class InterruptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BootDeterministic();
    g_calls = 0;
  }
};

TEST_F(InterruptsTest, NewMachineHasEveryVectorOnTheBiosIret) {
  for (int v : {0x00, 0x08, 0x1C, 0x21, 0xFF}) EXPECT_EQ(GetIntVec(uint8_t(v)), BiosDummyHandler());
  EXPECT_EQ(BiosDummyHandler(), (FarPtr{0xF000, 0xFF53}));
}

TEST_F(InterruptsTest, VectorIsOffsetThenSegmentInLowMemory) {
  SetIntVec(0x1C, FarPtr{0x1234, 0xABCD});
  const uint8_t* b = Memory() + 0x1C * 4;
  EXPECT_EQ(b[0], 0xCD);
  EXPECT_EQ(b[1], 0xAB);
  EXPECT_EQ(b[2], 0x34);
  EXPECT_EQ(b[3], 0x12);
  EXPECT_EQ(GetIntVec(0x1C), (FarPtr{0x1234, 0xABCD}));
}

TEST_F(InterruptsTest, RegisteringIsStablePerHandler) {
  const FarPtr a = RegisterHandler(HandlerA);
  const FarPtr b = RegisterHandler(HandlerB);
  EXPECT_EQ(RegisterHandler(HandlerA), a);
  EXPECT_NE(a, b);
  EXPECT_NE(a, BiosDummyHandler());
}

TEST_F(InterruptsTest, HandlerRunsWithTheFlagClearedAndRestored) {
  SetIntVec(0x60, RegisterHandler(HandlerA));
  CallInterrupt(0x60);
  EXPECT_EQ(g_calls, 1);
  EXPECT_FALSE(g_flag_inside);
  EXPECT_TRUE(InterruptsEnabled());
  // With the flag already clear, the call must not set it on return.
  DisableInterrupts();
  CallInterrupt(0x60);
  EXPECT_FALSE(InterruptsEnabled());
  EnableInterrupts();
}

TEST_F(InterruptsTest, UnknownAddressIsAnIretWithOneWarning) {
  ::testing::internal::CaptureStderr();
  CallFar(FarPtr{0x5555, 0x0010});
  // A different unknown address stays silent too: the warning is given once, not once per address.
  CallFar(FarPtr{0x5555, 0x0020});
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("5555:0010"), std::string::npos);
  EXPECT_EQ(err.find("5555:0020"), std::string::npos);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(g_calls, 0);
}

TEST_F(InterruptsTest, VectorOfAnotherProgramOnTheMachineIsNotOurs) {
  // The address handler A would have in the next program on this machine.
  FarPtr a = RegisterHandler(HandlerA);
  // The offset still matches a registered handler, so the segment alone must turn the call away.
  a.seg = uint16_t(a.seg + 1);
  ::testing::internal::CaptureStderr();
  CallFar(a);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_calls, 0);
}

}  // namespace
}  // namespace machine
