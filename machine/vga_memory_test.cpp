// CPU access to video memory: chain-4, unchained planes under the Map Mask
// and Read Map Select, latch copies, odd/even text memory, the memory map
// and the bus cost of block moves.
#include <gtest/gtest.h>

#include <vector>

#include "machine/clock.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga_testing.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;

// Each test runs on a freshly booted machine. The reference v is bound when the fixture is
// constructed, before SetUp boots, so it relies on the boot reusing the same state object. Tests
// write through the CPU calls and look at v.planes directly to see where the bytes landed.
class VgaMemory : public ::testing::Test {
 protected:
  void SetUp() override { BootVgaTest(); }
  VgaState& v = State().vga;
};

TEST_F(VgaMemory, Chain4PutsEachByteInPlaneOffsetMod4) {
  BiosSetMode(0x13);
  struct Case {
    uint16_t off;
    int plane;
    uint16_t addr;
  };
  // The low two bits of the offset pick the plane and are cleared in the address: 321 & 3 is plane
  // 1, at 321 & ~3 = 320. Offset 63999 is the last pixel of 320x200.
  for (Case c :
       {Case{0, 0, 0}, Case{1, 1, 0}, Case{7, 3, 4}, Case{321, 1, 320}, Case{63999, 3, 63996}}) {
    VideoWrite8(0xA000, c.off, uint8_t(c.off * 3 + 1));
    EXPECT_EQ(v.planes[c.plane][c.addr], uint8_t(c.off * 3 + 1)) << c.off;
    EXPECT_EQ(VideoRead8(0xA000, c.off), uint8_t(c.off * 3 + 1)) << c.off;
  }
}

TEST_F(VgaMemory, WordAndDwordStoresAreLittleEndianBytes) {
  BiosSetMode(0x13);
  VideoWrite32(0xA000, 100, 0x44332211);
  VideoWrite16(0xA000, 200, 0xBBAA);
  EXPECT_EQ(VideoRead8(0xA000, 100), 0x11);
  EXPECT_EQ(VideoRead8(0xA000, 103), 0x44);
  EXPECT_EQ(VideoRead8(0xA000, 200), 0xAA);
  EXPECT_EQ(VideoRead8(0xA000, 201), 0xBB);
}

TEST_F(VgaMemory, UnchainedWritesGoToMapMaskPlanesAndReadsToReadMapSelect) {
  vgatest::SetUnchained320x400();
  // The low byte of the word is the register index and the high byte its value, so 05h goes to
  // register 2.
  Out16(0x3C4, 0x0502);  // planes 0 and 2
  VideoWrite8(0xA000, 1234, 0x5A);
  EXPECT_EQ(v.planes[0][1234], 0x5A);
  EXPECT_EQ(v.planes[1][1234], 0x00);
  EXPECT_EQ(v.planes[2][1234], 0x5A);
  EXPECT_EQ(v.planes[3][1234], 0x00);
  Out16(0x3CE, 0x0204);  // Read Map Select 2
  EXPECT_EQ(VideoRead8(0xA000, 1234), 0x5A);
  // Plane 1 was masked out of the write, so 00h proves that the read follows the selected plane.
  Out16(0x3CE, 0x0104);
  EXPECT_EQ(VideoRead8(0xA000, 1234), 0x00);
}

TEST_F(VgaMemory, LatchCopyWithBitMask00CopiesAllFourPlanes) {
  vgatest::SetUnchained320x400();
  for (int p = 0; p < 4; ++p) v.planes[p][10] = uint8_t(0x10 + p);
  Out16(0x3C4, 0x0F02);
  Out16(0x3CE, 0x0008);  // Bit Mask 00h: every bit from the latches
  // Reading the source byte loads all four latches, and the write then stores them, so one byte
  // moved by the CPU carries four.
  VideoMoveWithin(0xA000, 5000, 10, 1);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(v.planes[p][5000], 0x10 + p) << p;
  Out16(0x3CE, 0xFF08);
}

TEST_F(VgaMemory, BitMaskMixesCpuBitsWithLatches) {
  vgatest::SetUnchained320x400();
  for (int p = 0; p < 4; ++p) v.planes[p][0] = 0xF0;
  Out16(0x3C4, 0x0F02);
  (void)VideoRead8(0xA000, 0);  // loads the latches
  Out16(0x3CE, 0x0F08);
  // In each plane (05h & 0Fh) | (F0h & F0h) = F5h; the read has to come first, since it supplies
  // the F0h.
  VideoWrite8(0xA000, 0, 0x05);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(v.planes[p][0], 0xF5) << p;
}

TEST_F(VgaMemory, MapMaskLimitsChain4Too) {
  BiosSetMode(0x13);
  Out16(0x3C4, 0x0E02);  // plane 0 disabled
  VideoWrite8(0xA000, 0, 9);
  VideoWrite8(0xA000, 1, 9);
  EXPECT_EQ(v.planes[0][0], 0);
  EXPECT_EQ(v.planes[1][0], 9);
}

TEST_F(VgaMemory, TextModeIsOddEvenAtB800) {
  BiosSetMode(0x03);
  // Cell 81 starts at byte 162. The odd byte, 163, goes to plane 1 at 162, the address with its
  // low bit cleared.
  VideoWrite16(0xB800, 2 * 81, 0x1E41);  // 'A', yellow on blue at row 1, column 1
  EXPECT_EQ(v.planes[0][162], 'A');
  EXPECT_EQ(v.planes[1][162], 0x1E);
  EXPECT_EQ(VideoRead8(0xB800, 163), 0x1E);
  // A000h is outside the text mode's window.
  VideoWrite8(0xA000, 0, 0x77);
  EXPECT_EQ(VideoRead8(0xA000, 0), 0xFF);
}

TEST_F(VgaMemory, CopyInCostsOneDwordTransferEach) {
  BiosSetMode(0x13);
  std::vector<uint8_t> frame(64000);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7);
  const int64_t before = NowNs();
  // The 64000 bytes go as 16000 units of 4; the deterministic clock lets the cost be compared
  // exactly.
  VideoCopyIn(0xA000, 0, frame.data(), 16000, 4);
  EXPECT_EQ(NowNs() - before, 16000 * CostNs(Cost::kVideoDword));
  for (uint32_t o : {0u, 1u, 319u, 32001u, 63999u})
    EXPECT_EQ(v.planes[o & 3][o & 0xFFFC], frame[o]) << o;
}

TEST_F(VgaMemory, FillStoresTheUnitPatternAndWrapsTheOffset) {
  BiosSetMode(0x13);
  const int64_t before = NowNs();
  // Each unit is stored low byte first, 01h then 02h.
  VideoFill(0xA000, 0xFFFE, 0x0201, 2, 2);  // 0xFFFE, 0xFFFF, then 0, 1
  EXPECT_EQ(NowNs() - before, 2 * CostNs(Cost::kVideoWord));
  EXPECT_EQ(VideoRead8(0xA000, 0xFFFE), 0x01);
  EXPECT_EQ(VideoRead8(0xA000, 0xFFFF), 0x02);
  EXPECT_EQ(VideoRead8(0xA000, 0x0000), 0x01);
  EXPECT_EQ(VideoRead8(0xA000, 0x0001), 0x02);
}

TEST_F(VgaMemory, OrdinaryMemoryOutsideTheVideoRangeIsPlainMemory) {
  BiosSetMode(0x13);
  VideoWrite8(0x2000, 5, 0xAB);
  // Segment 2000h times 16 plus 5 gives 20005h.
  EXPECT_EQ(Memory()[0x20005], 0xAB);
  EXPECT_EQ(VideoRead8(0x2000, 5), 0xAB);
}

}  // namespace
}  // namespace machine
