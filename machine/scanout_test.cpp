// Scanout fixtures: the picture made from the register state alone in the
// standard and the unchained modes, with start address, panning, line
// compare, text cells and the colour path.
#include "machine/scanout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "machine/png.h"
#include "machine/ports.h"
#include "machine/scanout_reference.h"
#include "machine/state.h"
#include "machine/vga_internal.h"
#include "machine/vga_testing.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;
using vgatest::Crtc;

struct Rgb {
  int r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

int To8(int v6) {
  return (v6 * 255 + 31) / 63;
}

Rgb DacRgb(int index) {
  const uint8_t* e = State().vga.dac[index];
  return Rgb{To8(e[0]), To8(e[1]), To8(e[2])};
}

Rgb At(const Picture& p, int x, int y) {
  const uint8_t* q = p.rgb + (size_t(y) * p.width + size_t(x)) * 3;
  return Rgb{q[0], q[1], q[2]};
}

// A colour for every index that tells all 256 apart.
void LoadDistinctDac() {
  Out8(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    Out8(0x3C9, uint8_t(i & 63));
    Out8(0x3C9, uint8_t(i >> 2));
    Out8(0x3C9, uint8_t((i >> 6) * 21));
  }
}

uint8_t Pattern(int x, int y) {
  return uint8_t(x * 7 + y * 13 + (x >> 3));
}

class Scanout13 : public ::testing::Test {
 protected:
  void SetUp() override {
    BootVgaTest();
    BiosSetMode(0x13);
    LoadDistinctDac();
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) VideoWrite8(0xA000, uint16_t(y * 320 + x), Pattern(x, y));
  }
  std::unique_ptr<Picture> pic = std::make_unique<Picture>();
};

TEST_F(Scanout13, ShowsTheRowsTwiceOn400Lines) {
  Scanout(*pic);
  ASSERT_EQ(pic->width, 320);
  ASSERT_EQ(pic->height, 400);
  for (int line : {0, 1, 2, 199, 200, 398, 399})
    for (int x : {0, 1, 2, 3, 4, 160, 317, 319})
      ASSERT_EQ(At(*pic, x, line), DacRgb(Pattern(x, line / 2))) << x << "," << line;
  EXPECT_EQ(pic->hsync_negative, 1);
  EXPECT_EQ(pic->vsync_negative, 0);
}

TEST_F(Scanout13, SingleScanPutsThe200RowsInTheUpperHalf) {
  Crtc(0x09, 0x00);   // one scan line a row
  Out8(0x3C2, 0xE3);  // 480-line sync polarities
  // What follows the frame in the planes shows below it.
  for (int p = 0; p < 4; ++p) State().vga.planes[p][64000] = uint8_t(0xA0 + p);
  Scanout(*pic);
  ASSERT_EQ(pic->width, 320);
  ASSERT_EQ(pic->height, 400);
  for (int line : {0, 1, 100, 199})
    for (int x : {0, 5, 319}) ASSERT_EQ(At(*pic, x, line), DacRgb(Pattern(x, line))) << line;
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(*pic, x, 200), DacRgb(0xA0 + x));
  EXPECT_EQ(pic->hsync_negative, 1);
  EXPECT_EQ(pic->vsync_negative, 1);
}

TEST_F(Scanout13, PelMaskLimitsTheIndex) {
  Out8(0x3C6, 0x0F);
  Scanout(*pic);
  EXPECT_EQ(At(*pic, 9, 0), DacRgb(Pattern(9, 0) & 0x0F));
}

TEST_F(Scanout13, LineCompareRestartsTheAddressCounter) {
  Crtc(0x11, 0x0E);  // unprotect 07h
  Crtc(0x07, 0x0F);  // line compare bit 8 := 0
  Crtc(0x09, 0x01);  // line compare bit 9 := 0, two lines a row
  Crtc(0x18, 99);    // split after line 99
  Crtc(0x0C, 0x00);
  Crtc(0x0D, 0x50);  // start address 80: the upper part starts at row 1
  Scanout(*pic);
  EXPECT_EQ(At(*pic, 0, 0), DacRgb(Pattern(0, 1)));
  EXPECT_EQ(At(*pic, 7, 99), DacRgb(Pattern(7, 50)));
  EXPECT_EQ(At(*pic, 7, 100), DacRgb(Pattern(7, 0)));
  EXPECT_EQ(At(*pic, 7, 102), DacRgb(Pattern(7, 1)));
}

TEST_F(Scanout13, ScreenOffAndPaletteSourceOffBlank) {
  Out16(0x3C4, 0x2101);
  Scanout(*pic);
  EXPECT_EQ(At(*pic, 9, 9), (Rgb{0, 0, 0}));
  Out16(0x3C4, 0x0101);
  In8(0x3DA);
  Out8(0x3C0, 0x11);  // palette source off; overscan register selected
  Out8(0x3C0, 0x07);
  Scanout(*pic);
  EXPECT_EQ(At(*pic, 9, 9), DacRgb(7));
}

// Pixel (x, y) of an unchained page of `bytes_per_row` bytes a row.
uint8_t PlanarAt(int x, int y, int bytes_per_row) {
  return State().vga.planes[x & 3][(y * bytes_per_row + x / 4) & 0xFFFF];
}

void FillPlanes() {
  for (int p = 0; p < 4; ++p)
    for (int a = 0; a < 65536; ++a) State().vga.planes[p][a] = uint8_t(a * 5 + p * 77 + (a >> 8));
}

TEST(ScanoutUnchained, Mode320x400ShowsPlaneXMod4AtRowTimes80) {
  BootVgaTest();
  vgatest::SetUnchained320x400();
  LoadDistinctDac();
  FillPlanes();
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  ASSERT_EQ(pic->width, 320);
  ASSERT_EQ(pic->height, 400);
  for (int y : {0, 1, 199, 200, 399})
    for (int x : {0, 1, 2, 3, 4, 318, 319})
      ASSERT_EQ(At(*pic, x, y), DacRgb(PlanarAt(x, y, 80))) << x << "," << y;
}

TEST(ScanoutUnchained, Wide360ModesShow360Columns) {
  BootVgaTest();
  vgatest::SetUnchained320x400();
  Out8(0x3C2, 0x67);
  const uint8_t wide[][2] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A},
                             {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A}};
  Crtc(0x11, 0x0E);
  for (auto& e : wide) Crtc(e[0], e[1]);
  Crtc(0x13, 45);
  LoadDistinctDac();
  FillPlanes();
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  ASSERT_EQ(pic->width, 360);
  ASSERT_EQ(pic->height, 400);
  for (int x : {0, 321, 359}) EXPECT_EQ(At(*pic, x, 7), DacRgb(PlanarAt(x, 7, 90))) << x;
  // 480-line list with double scan: 360 x 480 lines of 240 rows.
  const uint8_t tall[][2] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0x8C},
                             {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06}};
  Crtc(0x11, 0x0C);
  for (auto& e : tall) Crtc(e[0], e[1]);
  Crtc(0x09, 0x41);
  Scanout(*pic);
  ASSERT_EQ(pic->width, 360);
  ASSERT_EQ(pic->height, 480);
  EXPECT_EQ(At(*pic, 5, 479), DacRgb(PlanarAt(5, 239, 90)));
}

TEST(ScanoutUnchained, StartAddress481WithPanning2ShowsTheWindowAt5And3) {
  BootVgaTest();
  vgatest::SetUnchained320x400();
  Crtc(0x09, 0x41);  // mode 0: double scan
  Crtc(0x13, 80);    // 640 virtual columns: 160 bytes a row
  LoadDistinctDac();
  FillPlanes();
  Crtc(0x0D, 481 & 0xFF);
  Crtc(0x0C, 481 >> 8);
  In8(0x3DA);
  Out8(0x3C0, 0x33);
  Out8(0x3C0, 0x02);
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  ASSERT_EQ(pic->width, 320);
  for (int line : {0, 1, 2, 399})
    for (int x : {0, 1, 2, 3, 4, 319})
      ASSERT_EQ(At(*pic, x, line), DacRgb(PlanarAt(5 + x, 3 + line / 2, 160))) << x << "," << line;
}

TEST(ScanoutText, Mode03ShowsCellsInTheMachineFont) {
  BootVgaTest();
  BiosSetMode(0x03);
  VideoWrite16(0xB800, 2 * (80 * 2 + 3), 0x1E41);  // 'A' yellow on blue, row 2, column 3
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  ASSERT_EQ(pic->width, 720);
  ASSERT_EQ(pic->height, 400);
  const Rgb yellow{255, 255, 85}, blue{0, 0, 170}, grey{170, 170, 170}, black{0, 0, 0};
  const uint8_t* glyph = BiosFont8x8() + 8 * 'A';
  bool any_set = false;
  for (int r = 0; r < 16; ++r)
    for (int k = 0; k < 9; ++k) {
      const bool on = k < 8 && ((glyph[r / 2] >> (7 - k)) & 1);
      any_set |= on;
      ASSERT_EQ(At(*pic, 3 * 9 + k, 2 * 16 + r), on ? yellow : blue) << k << "," << r;
    }
  EXPECT_TRUE(any_set);
  EXPECT_EQ(At(*pic, 0, 0), black);  // a blank cell, grey on black
  EXPECT_NE(At(*pic, 0, 0), grey);
}

TEST(ScanoutText, LineCharactersExtendIntoTheNinthColumn) {
  BootVgaTest();
  BiosSetMode(0x03);
  VideoWrite16(0xB800, 0, 0x07C4);  // horizontal line
  VideoWrite16(0xB800, 2, 0x0741);  // 'A'
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  const uint8_t* line = BiosFont8x8() + 8 * 0xC4;
  int lit_row = -1;
  for (int r = 0; r < 8; ++r)
    if (line[r] & 1) lit_row = r;
  ASSERT_GE(lit_row, 0);
  EXPECT_EQ(At(*pic, 8, 2 * lit_row), (Rgb{170, 170, 170}));
  for (int r = 0; r < 16; ++r) EXPECT_EQ(At(*pic, 9 + 8, r), (Rgb{0, 0, 0})) << r;
}

TEST(ScanoutPlanar16, Mode12hGoesThroughTheAttributePalette) {
  BootVgaTest();
  BiosSetMode(0x12);
  // Colour 6 (brown) at pixel 9 of row 1: planes 1 and 2 set at bit 6 of byte 81.
  Out16(0x3C4, 0x0602);
  VideoWrite8(0xA000, 81, 0x40);
  auto pic = std::make_unique<Picture>();
  Scanout(*pic);
  ASSERT_EQ(pic->width, 640);
  ASSERT_EQ(pic->height, 480);
  EXPECT_EQ(At(*pic, 9, 1), (Rgb{170, 85, 0}));
  EXPECT_EQ(At(*pic, 8, 1), (Rgb{0, 0, 0}));
  EXPECT_EQ(pic->vsync_negative, 1);
}

// The fast scanout against the plain reference over many register states:
// each standard and unchained mode, then random changes to every register
// the scanout reads (start address, offset, maximum scan line and scan
// doubling, line compare, addressing, display ends, panning and its split
// rule, the attribute palette, colour select and plane enable, 8/9 dots,
// line characters, pel mask, palette source, screen off), with random
// planes and DAC. One picture is reused so that nothing of an earlier frame
// may survive in it.
void SetUnchained360x480() {
  vgatest::SetUnchained320x400();
  Out8(0x3C2, 0xE7);
  const uint8_t regs[][2] = {{0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E},
                             {0x05, 0x8A}, {0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0x8C},
                             {0x12, 0xDF}, {0x15, 0xE7}, {0x16, 0x06}, {0x13, 45}};
  Crtc(0x11, 0x0E);
  for (auto& e : regs) Crtc(e[0], e[1]);
}

void RandomRegisters(std::mt19937& rng) {
  VgaState& v = State().vga;
  auto chance = [&](unsigned in) { return rng() % in == 0; };
  auto byte = [&] { return uint8_t(rng()); };
  if (chance(2)) v.crtc[0x0C] = byte(), v.crtc[0x0D] = byte();
  if (chance(3)) v.crtc[0x13] = byte();
  if (chance(3)) v.crtc[0x09] = byte();
  if (chance(3)) v.crtc[0x18] = byte(), v.crtc[0x07] = uint8_t(v.crtc[0x07] ^ (byte() & 0x10));
  if (chance(3)) v.crtc[0x14] = uint8_t(v.crtc[0x14] ^ 0x40);
  if (chance(3)) v.crtc[0x17] = uint8_t((v.crtc[0x17] & 0x9F) | (byte() & 0x60));
  if (chance(4)) v.crtc[0x01] = byte();
  if (chance(4)) v.crtc[0x12] = byte(), v.crtc[0x07] = uint8_t(v.crtc[0x07] ^ (byte() & 0x42));
  if (chance(2)) v.attr[0x13] = uint8_t(byte() & 0x0F);
  if (chance(3)) v.attr[0x10] = uint8_t(v.attr[0x10] ^ (byte() & 0xA4));
  if (chance(8)) v.attr[0x10] = uint8_t(v.attr[0x10] ^ (byte() & 0x41));
  if (chance(3)) v.attr[0x14] = byte();
  if (chance(4)) v.attr[0x12] = byte();
  if (chance(3))
    for (int i = 0; i < 16; ++i) v.attr[i] = byte();
  if (chance(3)) v.seq[0x01] = uint8_t(v.seq[0x01] ^ 0x01);
  if (chance(12)) v.seq[0x01] = uint8_t(v.seq[0x01] | 0x20);
  if (chance(6)) v.dac_mask = byte();
  if (chance(12)) v.attr_index = uint8_t(v.attr_index & ~0x20);
}

void RandomMemory(std::mt19937& rng) {
  VgaState& v = State().vga;
  for (auto& plane : v.planes)
    for (uint8_t& b : plane) b = uint8_t(rng() >> 7);
  for (auto& e : v.dac)
    for (uint8_t& k : e) k = uint8_t(rng() & 0x3F);
}

void ExpectSameAsReference(const Picture& pic, const std::string& what) {
  const VgaState& v = State().vga;
  const reference::RefPicture want = reference::ReferenceScanout(v);
  ASSERT_EQ(pic.width, want.width) << what;
  ASSERT_EQ(pic.height, want.height) << what;
  ASSERT_TRUE(std::equal(want.rgb.begin(), want.rgb.end(), pic.rgb)) << what;
  ASSERT_EQ(pic.indexed, want.blank ? 0 : 1) << what;
  if (!pic.indexed) return;
  ASSERT_TRUE(std::equal(want.index.begin(), want.index.end(), pic.index)) << what;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) ASSERT_EQ(pic.palette[i][k], To8(v.dac[i][k])) << what;
}

TEST(ScanoutReference, EveryRegisterStateShowsAsThePlainScanout) {
  const std::pair<const char*, void (*)()> modes[] = {
      {"03h", [] { BiosSetMode(0x03); }},
      {"12h", [] { BiosSetMode(0x12); }},
      {"13h", [] { BiosSetMode(0x13); }},
      {"unchained 320x400", [] { vgatest::SetUnchained320x400(); }},
      {"unchained 360x480", SetUnchained360x480},
  };
  auto pic = std::make_unique<Picture>();
  std::mt19937 rng(12345);
  for (const auto& [name, set] : modes) {
    for (int variant = 0; variant < 60; ++variant) {
      BootVgaTest();
      set();
      RandomMemory(rng);
      if (variant > 0) RandomRegisters(rng);
      Scanout(*pic);
      ExpectSameAsReference(*pic, std::string(name) + " variant " + std::to_string(variant));
    }
  }
}

// A picture made over the last one in its buffer: after each change of
// memory or registers it is the plain scanout's, every line marked kept is
// the line the buffer held before, every line marked as above is the line
// above it, and a change of a few lines leaves the others kept.
TEST(ScanoutOverTheLast, LinesKeptOrAsAboveAreWhatTheySay) {
  struct Step {
    const char* what;
    void (*change)();
    int most_made;  // at most this many lines made anew or as above (-1: any)
  };
  const Step steps[] = {
      {"the first picture", [] {}, -1},
      {"nothing", [] {}, 0},
      {"one pixel", [] { VideoWrite8(0xA000, 100 * 320 + 7, 0xEE); }, 2},
      {"one row",
       [] {
         for (int x = 0; x < 320; ++x) VideoWrite8(0xA000, uint16_t(5 * 320 + x), uint8_t(x));
       },
       2},
      {"a row as the one above",
       [] {
         for (int x = 0; x < 320; ++x) VideoWrite8(0xA000, uint16_t(9 * 320 + x), Pattern(x, 8));
       },
       2},
      {"a DAC register", [] { Out8(0x3C8, 3), Out8(0x3C9, 1), Out8(0x3C9, 2), Out8(0x3C9, 3); },
       -1},
      {"the pel mask", [] { Out8(0x3C6, 0x7F); }, -1},
      {"the start address", [] { Crtc(0x0C, 0x01); }, -1},
      {"single scan", [] { Crtc(0x09, 0x00); }, -1},
      {"back to the pixel",
       [] {
         Crtc(0x09, 0x41);
         VideoWrite8(0xA000, 30 * 320, 1);
       },
       -1},
      {"the screen off", [] { Out16(0x3C4, 0x2101); }, -1},
      {"the screen on", [] { Out16(0x3C4, 0x0101); }, -1},
      {"the palette source off", [] { In8(0x3DA), Out8(0x3C0, 0x11), Out8(0x3C0, 0x07); }, -1},
      {"the palette source on", [] { In8(0x3DA), Out8(0x3C0, 0x20); }, -1},
      {"another size", [] { vgatest::SetUnchained320x400(); }, -1},
      {"one unchained pixel", [] { State().vga.planes[2][77 * 80 + 5] ^= 0x10; }, 1},
      {"text", [] { BiosSetMode(0x03); }, -1},
      {"one cell", [] { State().vga.planes[0][2 * 80 + 3] = 'x'; }, 16},
  };
  BootVgaTest();
  BiosSetMode(0x13);
  LoadDistinctDac();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) VideoWrite8(0xA000, uint16_t(y * 320 + x), Pattern(x, y));
  auto pic = std::make_unique<Picture>();
  auto before = std::make_unique<Picture>();
  for (const Step& step : steps) {
    step.change();
    *before = *pic;
    Scanout(*pic);
    ExpectSameAsReference(*pic, step.what);
    EXPECT_NE(pic->serial, 0u) << step.what;
    EXPECT_EQ(pic->base_serial, before->serial) << step.what;
    const size_t w = pic->width, row = w * 3;
    int made = 0;
    for (int y = 0; y < pic->height; ++y) {
      const uint8_t* line = pic->rgb + y * row;
      switch (pic->lines[y]) {
        case LineChange::kKept:
          ASSERT_EQ(before->width, pic->width) << step.what;
          ASSERT_EQ(std::memcmp(line, before->rgb + y * row, row), 0) << step.what << " " << y;
          break;
        case LineChange::kAsAbove:
          ASSERT_GT(y, 0) << step.what;
          ASSERT_EQ(std::memcmp(line, line - row, row), 0) << step.what << " " << y;
          ++made;
          break;
        case LineChange::kNew:
          ++made;
          break;
      }
    }
    if (step.most_made >= 0) {
      EXPECT_LE(made, step.most_made) << step.what;
    }
  }
}

// Snapshots of a test pattern for viewing (in $VGA_SNAP_DIR, or the test's
// temporary directory).
void DrawTestPattern13() {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t c = uint8_t((y / 12) * 16 + x / 20);
      if (x % 40 == 0 || y % 50 == 0) c = 15;
      VideoWrite8(0xA000, uint16_t(y * 320 + x), c);
    }
  for (char ch :
       std::string("\r\n\n\n\n\n\n\n\n\n\n  The quick brown fox 0123456789\r\n"
                   "  JUMPS OVER THE LAZY DOG! ?#&@\r\n  \xC9\xCD\xCB\xBB \xB0\xB1\xB2\xDB"))
    BiosTeletype(uint8_t(ch));
}

std::string SnapDir() {
  const char* d = std::getenv("VGA_SNAP_DIR");
  return d ? d : ::testing::TempDir();
}

TEST(ScanoutSnapshots, WritesThePatternInThreeModes) {
  BootVgaTest();
  auto pic = std::make_unique<Picture>();
  BiosSetMode(0x13);
  DrawTestPattern13();
  Scanout(*pic);
  EXPECT_TRUE(WritePng(SnapDir() + "/vga_mode13.png", *pic));
  Crtc(0x09, 0x00);
  Scanout(*pic);
  EXPECT_TRUE(WritePng(SnapDir() + "/vga_mode13_400.png", *pic));
  vgatest::SetUnchained320x400();
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 320; ++x) {
      uint8_t c = uint8_t(32 + (x / 20 + y / 25 * 16) % 216);
      if ((x + y) % 64 == 0) c = 15;
      Out16(0x3C4, uint16_t(0x02 | (0x100 << (x & 3))));
      VideoWrite8(0xA000, uint16_t(y * 80 + x / 4), c);
    }
  Scanout(*pic);
  EXPECT_EQ(pic->height, 400);
  EXPECT_TRUE(WritePng(SnapDir() + "/vga_unchained_320x400.png", *pic));
  BiosSetMode(0x03);
  for (char ch : std::string(
           "Text mode 03h: The quick brown fox jumps over the lazy dog.\r\n"
           "\xC9\xCD\xCD\xBB \xB0\xB1\xB2\xDB 0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"))
    BiosTeletype(uint8_t(ch));
  Scanout(*pic);
  EXPECT_TRUE(WritePng(SnapDir() + "/vga_text03.png", *pic));
}

}  // namespace
}  // namespace machine
