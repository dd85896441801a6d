// The video BIOS: mode sets with their register sets, memory, colours and
// data area; the DAC block service; the font pointers; teletype output.
#include "machine/bios_video.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/clock.h"
#include "machine/state.h"
#include "machine/vga_internal.h"
#include "machine/vga_testing.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;

// Runs the video BIOS services on a machine booted anew for each test and checks the results where
// programs and the display find them: registers, DAC and cursor in the VGA state, fields of the
// BIOS data area, cells and pixels read back through VideoRead8. The virtual clock shows what a
// service charged. Most tests set a mode first, because teletype output depends on the current
// mode and its cursor.
class BiosVideo : public ::testing::Test {
 protected:
  void SetUp() override { BootVgaTest(); }
  VgaState& v = State().vga;
  uint8_t Bda(uint16_t ofs) const { return SegBase(kBiosDataSeg)[ofs]; }
};

TEST_F(BiosVideo, Mode13LoadsItsRegisterSetAndClearsMemory) {
  // Non-zero memory beforehand, so the zeros found below must come from the mode set.
  std::memset(v.planes, 0x55, sizeof v.planes);
  const int64_t before = NowNs();
  BiosSetMode(0x13);
  // The registers are loaded directly, so the set costs one kModeSet and no port time.
  EXPECT_EQ(NowNs() - before, CostNs(Cost::kModeSet));
  EXPECT_EQ(v.misc_output, 0x63);
  EXPECT_EQ(v.seq[0x04], 0x0E);
  EXPECT_EQ(v.seq[0x02], 0x0F);
  // The low five bits hold 1: each pixel row is scanned twice, giving 400 lines from 200.
  EXPECT_EQ(v.crtc[0x09], 0x41);
  EXPECT_EQ(v.crtc[0x13], 0x28);
  EXPECT_EQ(v.crtc[0x14], 0x40);
  EXPECT_EQ(v.crtc[0x17], 0xA3);
  EXPECT_EQ(v.gc[0x05], 0x40);
  EXPECT_EQ(v.gc[0x06], 0x05);
  EXPECT_EQ(v.attr[0x10], 0x41);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(v.planes[p][12345], 0);
  EXPECT_EQ(v.bios_mode, 0x13);
  EXPECT_EQ(Bda(0x49), 0x13);
  EXPECT_EQ(Bda(0x4A), 40);
  EXPECT_EQ(v.dac_mask, 0xFF);
}

TEST_F(BiosVideo, Mode13DefaultColoursFollowTheStandardRule) {
  BiosSetMode(0x13);
  struct Case {
    int i, r, g, b;
  };
  // Components have 6 bits, so 0x3F is full. The picks sit at block edges: greys in 16 to 31, then
  // runs of 24 hues from 32. 56 = 32 + 24 and 80 = 32 + 48 start paler runs, 104 = 32 + 72 and 176
  // = 32 + 144 darker ones; from 248 on all is black.
  const Case cases[] = {
      {0, 0, 0, 0},           {1, 0, 0, 0x2A},
      {6, 0x2A, 0x15, 0},     {7, 0x2A, 0x2A, 0x2A},
      {8, 0x15, 0x15, 0x15},  {15, 0x3F, 0x3F, 0x3F},
      {16, 0, 0, 0},          {23, 0x18, 0x18, 0x18},
      {31, 0x3F, 0x3F, 0x3F}, {32, 0, 0, 0x3F},
      {34, 0x1F, 0, 0x3F},    {36, 0x3F, 0, 0x3F},
      {40, 0x3F, 0, 0},       {44, 0x3F, 0x3F, 0},
      {48, 0, 0x3F, 0},       {52, 0, 0x3F, 0x3F},
      {55, 0, 0x10, 0x3F},    {56, 0x1F, 0x1F, 0x3F},
      {80, 0x2D, 0x2D, 0x3F}, {104, 0, 0, 0x1C},
      {176, 0, 0, 0x10},      {247, 0x0B, 0x0C, 0x10},
      {248, 0, 0, 0},         {255, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(v.dac[c.i][0], c.r) << c.i;
    EXPECT_EQ(v.dac[c.i][1], c.g) << c.i;
    EXPECT_EQ(v.dac[c.i][2], c.b) << c.i;
  }
}

TEST_F(BiosVideo, Mode03IsBlankTextWithTheCursorHome) {
  BiosSetMode(0x13);
  // Moves the cursor to column 1, so the home position checked below is a real reset.
  BiosTeletype('x');
  BiosSetMode(0x03);
  EXPECT_EQ(v.misc_output, 0x67);
  EXPECT_EQ(v.seq[0x01], 0x00);  // 9-dot characters
  EXPECT_EQ(v.crtc[0x09], 0x4F);
  EXPECT_EQ(v.attr[0x10], 0x0C);
  EXPECT_EQ(VideoRead8(0xB800, 0), 0x20);
  EXPECT_EQ(VideoRead8(0xB800, 1), 0x07);
  // The attribute of the last cell: 2 * (24 * 80 + 79) + 1 = 3999.
  EXPECT_EQ(VideoRead8(0xB800, 3999), 0x07);
  EXPECT_EQ(v.cursor_row, 0);
  EXPECT_EQ(v.cursor_col, 0);
  EXPECT_EQ(Bda(0x49), 0x03);
  EXPECT_EQ(Bda(0x4A), 80);
  // The data area holds the row count less one.
  EXPECT_EQ(Bda(0x84), 24);
  // The 64-colour set: brown at 14h, dark grey at 38h.
  EXPECT_EQ(v.dac[0x14][0], 0x2A);
  EXPECT_EQ(v.dac[0x14][1], 0x15);
  EXPECT_EQ(v.dac[0x38][2], 0x15);
}

TEST_F(BiosVideo, PowerOnSetsTextModeWithoutTakingTime) {
  BiosSetMode(0x13);
  const int64_t before = NowNs();
  BiosPowerOnVideo();
  EXPECT_EQ(NowNs(), before);
  EXPECT_EQ(v.bios_mode, 0x03);
  EXPECT_EQ(VideoRead8(0xB800, 1), 0x07);
}

TEST_F(BiosVideo, Mode12IsPlanar640x480) {
  BiosSetMode(0x12);
  EXPECT_EQ(v.misc_output, 0xE3);
  // Mode 13h has 0x0E here; without its chain-4 bit the planes are addressed separately.
  EXPECT_EQ(v.seq[0x04], 0x06);
  // The low 8 bits of 479 (0x1DF), the last displayed line.
  EXPECT_EQ(v.crtc[0x12], 0xDF);
  EXPECT_EQ(v.attr[0x10], 0x01);
  EXPECT_EQ(Bda(0x49), 0x12);
}

TEST_F(BiosVideo, UnknownModesChangeNothing) {
  BiosSetMode(0x13);
  const uint64_t frame = v.frame_count;
  const int64_t before = NowNs();
  BiosSetMode(0x0D);
  EXPECT_EQ(v.bios_mode, 0x13);
  EXPECT_EQ(NowNs(), before);
  // A mode set restarts the frame, so an equal count helps show that the call returned early.
  EXPECT_EQ(v.frame_count, frame);
}

TEST_F(BiosVideo, DacBlockLoadsConsecutiveRegisters) {
  BiosSetMode(0x13);
  uint8_t table[9] = {1, 2, 3, 4, 5, 6, 0x47, 8, 9};
  BiosSetDacBlock(254, 3, table);  // 254, 255, then wraps to 0
  EXPECT_EQ(v.dac[254][0], 1);
  EXPECT_EQ(v.dac[255][2], 6);
  // Register 0 takes the third triple, table bytes 6 to 8; 0x47 & 0x3F = 0x07.
  EXPECT_EQ(v.dac[0][0], 0x07);  // low 6 bits
  EXPECT_EQ(v.dac[0][2], 9);
}

TEST_F(BiosVideo, FontPointersReachTheFontInTheRomArea) {
  const FarPtr low = BiosFontPointer(0x03), high = BiosFontPointer(0x04);
  EXPECT_EQ(low, (FarPtr{0xF000, 0xFA6E}));
  EXPECT_NE(Linear(low), Linear(high));
  EXPECT_GE(Linear(high), 0xC0000u);
  const uint8_t* font = BiosFont8x8();
  EXPECT_EQ(std::memcmp(HostPtr(low), font, 1024), 0);
  EXPECT_EQ(std::memcmp(HostPtr(high), font + 1024, 1024), 0);
  EXPECT_EQ(std::memcmp(HostPtr(low) + 8 * 'A', font + 8 * 'A', 8), 0);
}

TEST_F(BiosVideo, TeletypeInTextModeHandlesControlsAndScrolls) {
  BiosSetMode(0x03);
  // Backspace moves left without erasing, so C overwrites B in column 1. CR and LF then lead to
  // row 1, column 0 for D, and the bell moves nothing.
  for (char c : std::string("AB\bC\r\nD\a")) BiosTeletype(uint8_t(c));
  EXPECT_EQ(VideoRead8(0xB800, 0), 'A');
  EXPECT_EQ(VideoRead8(0xB800, 2), 'C');
  EXPECT_EQ(VideoRead8(0xB800, 160), 'D');
  EXPECT_EQ(v.cursor_row, 1);
  EXPECT_EQ(v.cursor_col, 1);
  EXPECT_EQ(Bda(0x50), 1);  // cursor column of page 0
  EXPECT_EQ(Bda(0x51), 1);  // and row
  // From row 1, 23 line feeds reach row 24 and the last one scrolls, which brings D from row 1 to
  // row 0.
  for (int i = 0; i < 24; ++i) BiosTeletype('\n');
  EXPECT_EQ(v.cursor_row, 24);
  EXPECT_EQ(VideoRead8(0xB800, 0), 'D') << "one line scrolled off the top";
  EXPECT_EQ(VideoRead8(0xB800, 24 * 160), 0x20);
}

TEST_F(BiosVideo, TeletypeWrapsAtTheEndOfALine) {
  BiosSetMode(0x03);
  // The 80th character fills the row and wraps the cursor at once; the 81st lands at offset 160,
  // the start of row 1.
  for (int i = 0; i < 81; ++i) BiosTeletype('z');
  EXPECT_EQ(v.cursor_row, 1);
  EXPECT_EQ(v.cursor_col, 1);
  EXPECT_EQ(VideoRead8(0xB800, 160), 'z');
}

TEST_F(BiosVideo, TeletypeInMode13DrawsTheGlyphInColour15) {
  BiosSetMode(0x13);
  BiosTeletype('\n');
  BiosTeletype('\n');
  BiosTeletype(' ');
  BiosTeletype('H');
  const uint8_t* glyph = BiosFont8x8() + 8 * 'H';
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) {
      const uint8_t want = ((glyph[r] >> (7 - c)) & 1) ? 0x0F : 0x00;
      ASSERT_EQ(VideoRead8(0xA000, uint16_t((16 + r) * 320 + 8 + c)), want) << r << "," << c;
    }
  EXPECT_EQ(v.cursor_col, 2);
}

}  // namespace
}  // namespace machine
