// The register units behind the VGA's ports: DAC indices and component
// counter, the attribute controller's flip-flop, the CRT controller's write
// protection.
#include <gtest/gtest.h>

#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga_testing.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;

class VgaRegisters : public ::testing::Test {
 protected:
  void SetUp() override {
    BootVgaTest();
    BiosSetMode(0x13);
  }
  VgaState& v = State().vga;
};

TEST_F(VgaRegisters, DacWriteTakesThreeComponentsThenAdvances) {
  Out8(0x3C8, 5);
  Out8(0x3C9, 63);
  Out8(0x3C9, 0);
  EXPECT_NE(v.dac[5][0], 63) << "a colour is taken only when its blue arrives";
  Out8(0x3C9, 0);
  EXPECT_EQ(v.dac[5][0], 63);
  EXPECT_EQ(v.dac[5][1], 0);
  EXPECT_EQ(v.dac[5][2], 0);
  EXPECT_EQ(In8(0x3C8), 6);
  Out8(0x3C9, 0xFF);  // only the low 6 bits are kept
  Out8(0x3C9, 0x41);
  Out8(0x3C9, 0x80);
  EXPECT_EQ(v.dac[6][0], 0x3F);
  EXPECT_EQ(v.dac[6][1], 0x01);
  EXPECT_EQ(v.dac[6][2], 0x00);
}

TEST_F(VgaRegisters, DacWriteIndexWrapsAfter255) {
  Out8(0x3C8, 255);
  for (int i = 0; i < 6; ++i) Out8(0x3C9, uint8_t(10 + i));
  EXPECT_EQ(v.dac[255][2], 12);
  EXPECT_EQ(v.dac[0][0], 13);
  EXPECT_EQ(v.dac[0][2], 15);
}

TEST_F(VgaRegisters, NewWriteIndexRestartsTheComponentCounter) {
  Out8(0x3C8, 9);
  Out8(0x3C9, 1);
  Out8(0x3C9, 2);
  Out8(0x3C8, 9);  // abandons the half-written colour
  Out8(0x3C9, 7);
  Out8(0x3C9, 8);
  Out8(0x3C9, 9);
  EXPECT_EQ(v.dac[9][0], 7);
  EXPECT_EQ(v.dac[9][1], 8);
  EXPECT_EQ(v.dac[9][2], 9);
}

TEST_F(VgaRegisters, DacReadsGiveComponentsInOrderAndTheState) {
  Out8(0x3C8, 20);
  for (int c = 1; c <= 6; ++c) Out8(0x3C9, uint8_t(c));
  EXPECT_EQ(In8(0x3C7), 0x00);  // write mode
  Out8(0x3C7, 20);
  EXPECT_EQ(In8(0x3C7), 0x03);  // read mode
  uint8_t got[6];
  for (uint8_t& g : got) g = In8(0x3C9);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], i + 1);
}

TEST_F(VgaRegisters, PelMaskReadsBack) {
  EXPECT_EQ(In8(0x3C6), 0xFF);
  Out8(0x3C6, 0x0F);
  EXPECT_EQ(In8(0x3C6), 0x0F);
}

TEST_F(VgaRegisters, AttributeFlipFlopAlternatesAndStatusReadResetsIt) {
  In8(0x3DA);
  Out8(0x3C0, 0x33);  // index 13h, palette source on
  Out8(0x3C0, 0x02);  // data
  EXPECT_EQ(v.attr[0x13], 0x02);
  EXPECT_EQ(In8(0x3C0), 0x33);
  Out8(0x3C0, 0x31);  // an index again (the flip-flop went back)
  In8(0x3DA);         // ... but a status read puts it back to index
  Out8(0x3C0, 0x33);
  Out8(0x3C0, 0x04);
  EXPECT_EQ(v.attr[0x13], 0x04);
  EXPECT_EQ(v.attr[0x11], 0x00);
  EXPECT_EQ(In8(0x3C1), 0x04);
}

TEST_F(VgaRegisters, CrtcProtectionGuards00To07ExceptLineCompareBit) {
  ASSERT_TRUE(v.crtc[0x11] & 0x80);  // mode 13h leaves the protection on
  vgatest::Crtc(0x00, 0x11);
  vgatest::Crtc(0x06, 0x22);
  EXPECT_EQ(v.crtc[0x00], 0x5F);
  EXPECT_EQ(v.crtc[0x06], 0xBF);
  vgatest::Crtc(0x07, 0x00);  // only bit 4 is taken
  EXPECT_EQ(v.crtc[0x07], 0x0F);
  vgatest::Crtc(0x11, 0x0E);  // protection off
  vgatest::Crtc(0x06, 0x22);
  EXPECT_EQ(v.crtc[0x06], 0x22);
  Out8(0x3D4, 0x06);
  EXPECT_EQ(In8(0x3D5), 0x22);
}

TEST_F(VgaRegisters, MiscOutputReadsBackAtItsReadPort) {
  Out8(0x3C2, 0xE3);
  EXPECT_EQ(In8(0x3CC), 0xE3);
  EXPECT_EQ(v.misc_output, 0xE3);
}

TEST_F(VgaRegisters, SequencerAndGraphicsIndexDataPairs) {
  Out16(0x3C4, 0x0502);
  EXPECT_EQ(v.seq[0x02], 0x05);
  EXPECT_EQ(In8(0x3C5), 0x05);
  Out16(0x3CE, 0x0008);
  EXPECT_EQ(v.gc[0x08], 0x00);
  Out8(0x3CE, 0x04);
  Out8(0x3CF, 0x03);
  EXPECT_EQ(v.gc[0x04], 0x03);
  EXPECT_EQ(In8(0x3CF), 0x03);
}

}  // namespace
}  // namespace machine
