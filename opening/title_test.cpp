// The title part on the machine: started at order 11 it passes its first
// wait after one read and leaves NOT! in rows 100..299 of page 0 of the
// 400-line mode, with its palette, and nothing anywhere else.
#include <gtest/gtest.h>

#include "assets/opening_pictures.h"
#include "machine/state.h"
#include "objects/testkit.h"
#include "opening/parts.h"

namespace {

TEST(TitlePart, FromOrderElevenShowsTheSecondPictureUntilTwelve) {
  objects_test::BootMachine(objects_test::TestConfig(11, 0));
  TitlePart();
  const machine::VgaState& vga = machine::State().vga;
  // Page 0 rows 0..199 of 400 lines, 80 bytes a row; page 1 from 32,000.
  for (uint32_t off = 0; off < 65536; ++off) {
    for (uint32_t plane = 0; plane < 4; ++plane) {
      const uint32_t y = off / 80, x = (off % 80) * 4 + plane;
      const uint8_t want = y >= 100 && y < 300 ? NotPicture.pixels[(y - 100) * 320 + x] : 0;
      ASSERT_EQ(vga.planes[plane][off], want) << "plane " << plane << " offset " << off;
    }
  }
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(vga.dac[i][k], NotPicture.palette[i * 3 + k]) << i;
  }
  EXPECT_EQ(vga.bios_mode, 0x13);
}

}  // namespace
