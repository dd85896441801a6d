// The unchained VGA module on a booted test machine: the mode set and its
// refusals, pages and window (by their port outputs), the drawing operations
// by the planes they leave, and the picture the VGA shows.
#include "opening/planar_vga.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/png.h"
#include "machine/ports.h"
#include "machine/scanout.h"
#include "machine/state.h"

namespace {

using machine::PortEvent;
using Trace = std::vector<PortEvent>;
using Pixels = std::set<std::pair<int, int>>;

// Each test boots a new machine, sets a mode and then judges the drawing module from outside: by
// the bytes left in the emulated planes, by the recorded port accesses, or by the scanned-out
// picture. Pixel and SetPixels read the planes directly, so a fault in the module's own read path
// cannot hide one in its drawing. Traced records port traffic around a single call, which lets
// tests check both the order of outputs and that a refused call makes none. PlanarVga is a global
// of the module, so the mode set at the start of a test is what gives it a known layout.
machine::VgaState& Vga() {
  return machine::State().vga;
}

// Pixel (x, y) of page page, straight from the planes.
uint8_t Pixel(int page, int x, int y) {
  const uint32_t off = PlanarVga.PageOffset[page] + uint32_t(y) * PlanarVga.BytesPerRow + x / 4;
  // The offset is cut to 16 bits because a plane is 64 KB and the drawing code wraps its addresses
  // the same way.
  return Vga().planes[x & 3][off & 0xFFFF];
}

// The pixels of page 0 within w x h that are not 0.
Pixels SetPixels(int w, int h) {
  // Colour 0 cannot be told from untouched memory here, so tests that use this set draw with other
  // colours on a page that was just cleared.
  Pixels out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (Pixel(0, x, y) != 0) out.insert({x, y});
    }
  }
  return out;
}

// The values written to one port with 8-bit outputs, in order.
std::vector<uint16_t> Out8Values(const Trace& t, uint16_t port) {
  // 16-bit outputs are left out, so a mask sent together with its index in one word does not
  // appear under port 3C5h.
  std::vector<uint16_t> v;
  for (const PortEvent& e : t) {
    if (e.kind == PortEvent::kOut8 && e.port == port) v.push_back(e.value);
  }
  return v;
}

bool Has(const Trace& t, PortEvent e) {
  for (const PortEvent& x : t) {
    if (x == e) return true;
  }
  return false;
}

// The expected event for an index and value sent as one word: the index is the low byte, the value
// the high byte.
PortEvent O16(uint16_t port, uint16_t v) {
  return {PortEvent::kOut16, port, v};
}
PortEvent O8(uint16_t port, uint16_t v) {
  return {PortEvent::kOut8, port, v};
}

// Runs f with recording on and returns what it did at the ports. Stores to video memory are not
// recorded, so plotting one pixel leaves a single event, its mask output.
template <typename F>
Trace Traced(F f) {
  machine::SetPortTrace(true);
  f();
  Trace t = machine::TakePortTrace();
  machine::SetPortTrace(false);
  return t;
}

// Boots the machine again before each test, so register and memory contents do not carry over from
// one test to the next.
class PlanarVgaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::Config cfg;
    cfg.clock = machine::ClockMode::kDeterministic;
    cfg.display = machine::DisplayKind::kNone;
    machine::BootForTest(cfg);
  }
};

TEST_F(PlanarVgaTest, Mode1Is320x400WithTwoPagesAndClearedMemory) {
  // The planes are filled with a nonzero byte first, so the zeros found at the end must come from
  // the mode set.
  std::memset(Vga().planes, 0x5A, sizeof Vga().planes);
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  EXPECT_EQ(PlanarVga.BytesPerRow, 80);
  EXPECT_EQ(PlanarVga.PageSize, 32000);
  EXPECT_EQ(PlanarVga.PageCount, 2);
  EXPECT_EQ(PlanarVga.PageOffset[0], 0);
  EXPECT_EQ(PlanarVga.PageOffset[1], 32000);
  // The default page is exactly as large as the screen, which leaves the window no room to move.
  EXPECT_EQ(PlanarVga.MaxWindowX, 0);
  EXPECT_EQ(PlanarVga.MaxWindowY, 0);
  EXPECT_EQ(GetActivePage(), 0);
  EXPECT_EQ(GetDisplayPage(), 0);
  EXPECT_EQ(PlanarVga.ActivePageBase, (machine::FarPtr{0xA000, 0}));
  EXPECT_EQ(GetReservedA(), 0);
  EXPECT_EQ(GetReservedB(), 0);
  EXPECT_EQ(PlanarVga.Font8x8Low, machine::kFontLowPtr);
  EXPECT_EQ(PlanarVga.Font8x8High, machine::kFontHighPtr);
  EXPECT_EQ(Vga().misc_output, 0x63);
  EXPECT_EQ(Vga().seq[0x04], 0x06);
  EXPECT_EQ(Vga().seq[0x02], 0x0F);
  EXPECT_EQ(Vga().crtc[0x09], 0x40);
  EXPECT_EQ(Vga().crtc[0x13], 40);
  EXPECT_EQ(Vga().crtc[0x17], 0xE3);
  EXPECT_EQ(Vga().crtc[0x11] & 0x80, 0x80);  // protected again by the vertical list
  EXPECT_EQ(Vga().crtc[0x01], 0x4F);         // written while unprotected
  for (int p = 0; p < 4; ++p) {
    // Sampling every 997th byte gives 66 offsets a plane, spread over both pages and the unused
    // bytes behind them.
    for (int off = 0; off < 65536; off += 997) ASSERT_EQ(Vga().planes[p][off], 0);
  }
}

TEST_F(PlanarVgaTest, EveryModeSetsItsOwnPageLayout) {
  struct Row {
    uint16_t mode, bpr, size, count, offsets[4];
    uint8_t misc, max_scan;
  };
  // The expected size is bytes per row times height, and the offsets are its multiples: mode 6 has
  // 90 * 240 = 21600, so its third page starts at 43200.
  const Row rows[] = {
      {0, 80, 16000, 4, {0, 16000, 32000, 48000}, 0x63, 0x41},
      {1, 80, 32000, 2, {0, 32000}, 0x63, 0x40},
      {2, 90, 18000, 3, {0, 18000, 36000}, 0x67, 0x41},
      {3, 90, 36000, 1, {0}, 0x67, 0x40},
      {4, 80, 19200, 3, {0, 19200, 38400}, 0xE3, 0x41},
      {5, 80, 38400, 1, {0}, 0xE3, 0x40},
      {6, 90, 21600, 3, {0, 21600, 43200}, 0xE7, 0x41},
      {7, 90, 43200, 1, {0}, 0xE7, 0x40},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("mode " + std::to_string(r.mode));
    ASSERT_EQ(SetPlanarMode(r.mode), 0xFFFF);
    EXPECT_EQ(PlanarVga.BytesPerRow, r.bpr);
    EXPECT_EQ(PlanarVga.PageSize, r.size);
    EXPECT_EQ(PlanarVga.PageCount, r.count);
    for (int i = 0; i < r.count; ++i) EXPECT_EQ(PlanarVga.PageOffset[i], r.offsets[i]);
    EXPECT_EQ(Vga().misc_output, r.misc);
    EXPECT_EQ(Vga().crtc[0x09], r.max_scan);
    // Register 13h holds the width divided by 8, which is half the bytes per row: 90 gives 45.
    EXPECT_EQ(Vga().crtc[0x13], r.bpr / 2);
  }
}

TEST_F(PlanarVgaTest, ModeSetSendsEachListEntryAsOneWordInTableOrder) {
  const Trace t = Traced([] { SetPlanarMode(6); });
  std::vector<uint16_t> crtc;
  for (const PortEvent& e : t) {
    if (e.kind == PortEvent::kOut16 && e.port == 0x3D4) crtc.push_back(e.value);
  }
  // Width list, line list, scan list, then the row offset worked out from the width: 360 / 8 = 45
  // = 2Dh for register 13h.
  const std::vector<uint16_t> want = {0x6B00, 0x5901, 0x5A02, 0x8E03, 0x5E04, 0x8A05,
                                      0x0D06, 0x3E07, 0xEA10, 0x8C11, 0xDF12, 0xE715,
                                      0x0616, 0x4109, 0x0014, 0xE317, 0x2D13};
  // Checked before the tail is cut out, since with fewer words the iterator below would point
  // before the beginning.
  ASSERT_GE(crtc.size(), want.size());
  // Only the last words are compared, so any words the BIOS mode set sends to the same port
  // beforehand do not matter.
  EXPECT_EQ(std::vector<uint16_t>(crtc.end() - long(want.size()), crtc.end()), want);
}

struct ModeArgs {
  uint16_t mode, width, height;
  uint8_t pages;
};

TEST_F(PlanarVgaTest, RefusedArgumentsTouchNothing) {
  // Each row breaks one rule of the argument check while the other values stay acceptable, so
  // dropping a single rule makes its row fail.
  const ModeArgs refused[] = {
      {0, 319, 200, 1},   // rounds down to 312, below the screen width
      {0, 328, 200, 4},   // 82 * 4 * 200 = 65600
      {0, 320, 200, 0},   // no pages
      {0, 320, 200, 5},   // above MaxPages
      {3, 360, 400, 2},   // MaxPages 1
      {0, 1304, 200, 1},  // above MaxWidth 1302
      {0, 320, 199, 1},   // below the screen height
      {0, 320, 817, 1},   // above MaxHeight
      {8, 320, 200, 1},   // no such mode
      {0xFFFF, 320, 200, 1},
  };
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // A witness pixel: if a refused call cleared memory, it would be gone at the end.
  PutPlanarPixel(7, 7, 99);
  const PlanarVgaState before = PlanarVga;
  for (const ModeArgs& a : refused) {
    SCOPED_TRACE(std::to_string(a.mode) + " " + std::to_string(a.width) + "x" +
                 std::to_string(a.height) + " pages " + std::to_string(a.pages));
    // Starts at a value the function does not return, so the 0 checked below must come from the
    // call.
    uint16_t result = 1;
    const Trace t = Traced([&] { result = InitPlanarMode(a.mode, a.width, a.height, a.pages); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(std::memcmp(&before, &PlanarVga, sizeof before), 0);
  }
  // SetPlanarMode looks up the default size in ModeTable by mode number, so it has to refuse a bad
  // number before that lookup.
  for (uint16_t mode : {uint16_t(8), uint16_t(9), uint16_t(0xFFFF)}) {
    uint16_t result = 1;
    EXPECT_TRUE(Traced([&] { result = SetPlanarMode(mode); }).empty());
    EXPECT_EQ(result, 0);
  }
  EXPECT_EQ(Pixel(0, 7, 7), 99);
  EXPECT_EQ(Vga().misc_output, 0x63);
}

TEST_F(PlanarVgaTest, AcceptedEdgesOfWidthAndSize) {
  struct Case {
    ModeArgs a;
    uint16_t bpr, size;
  };
  // The width is cut to a multiple of 8 and then divided by 4. In mode 0, 1302 becomes 1296, or
  // 324 bytes a row, and 200 rows make 64800 bytes, still within one plane.
  const Case cases[] = {
      {{0, 327, 200, 1}, 80, 16000},    // 327 rounds down to 320
      {{0, 1024, 256, 1}, 256, 0},      // exactly 65536 bytes: PageSize keeps the low 16 bits
      {{0, 1302, 200, 1}, 324, 64800},  // 1302 admits 1296
      {{6, 1092, 240, 1}, 272, 65280},  // 1092 admits 1088
      {{5, 540, 480, 1}, 134, 64320},   // 540 admits 536
      {{0, 320, 816, 1}, 80, 65280},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a.width));
    ASSERT_EQ(InitPlanarMode(c.a.mode, c.a.width, c.a.height, c.a.pages), 0xFFFF);
    EXPECT_EQ(PlanarVga.BytesPerRow, c.bpr);
    EXPECT_EQ(PlanarVga.PageSize, c.size);
  }
}

TEST_F(PlanarVgaTest, WindowWritesStartAddressAndPelPanning) {
  // One page of 160 * 400 = 64000 bytes, twice the 320 x 200 screen in both directions, so the
  // window may move by up to 320 and 200.
  ASSERT_EQ(InitPlanarMode(0, 640, 400, 1), 0xFFFF);
  EXPECT_EQ(PlanarVga.MaxWindowX, 320);
  EXPECT_EQ(PlanarVga.MaxWindowY, 200);
  const Trace t = Traced([] { SetWindow(0, 5, 3); });
  // 481 = 3 * 160 + 1: low byte E1h to 0Dh, then high byte 01h to 0Ch.
  const Trace want = {O16(0x3D4, 0xE10D), O16(0x3D4, 0x010C), O8(0x3C0, 0x33), O8(0x3C0, 0x02)};
  Trace outs;
  for (const PortEvent& e : t) {
    // Status reads are dropped because their number depends on where in the frame the call begins.
    if (e.kind != PortEvent::kIn8) outs.push_back(e);
  }
  EXPECT_EQ(outs, want);
  ASSERT_FALSE(t.empty());
  // Nothing may follow the panning write, so the function must not wait a second time.
  EXPECT_EQ(t.back().kind, PortEvent::kOut8);
  EXPECT_EQ(Vga().crtc[0x0C] << 8 | Vga().crtc[0x0D], 481);
  // The value arrives in attribute register 13h only if the first of the two writes to 3C0h was
  // taken as the index.
  EXPECT_EQ(Vga().attr[0x13], 2);
  EXPECT_EQ(PlanarVga.WindowOffset, 481);
  // One past each limit in turn: X, Y, then the page. The offset checked after them shows that the
  // state was left alone as well.
  EXPECT_TRUE(Traced([] { SetWindow(0, 321, 0); }).empty());
  EXPECT_TRUE(Traced([] { SetWindow(0, 0, 201); }).empty());
  EXPECT_TRUE(Traced([] { SetWindow(1, 0, 0); }).empty());
  EXPECT_EQ(PlanarVga.WindowOffset, 481);
}

TEST_F(PlanarVgaTest, PageFlipKeepsTheWindow) {
  ASSERT_EQ(InitPlanarMode(0, 640, 200, 2), 0xFFFF);
  EXPECT_EQ(PlanarVga.PageSize, 32000);
  // Eight pixels are two bytes, so with page 1 at 32000 the flip has to show 32002.
  SetWindow(0, 8, 0);
  const Trace t = Traced([] { SetDisplayPage(1); });
  EXPECT_TRUE(Has(t, O16(0x3D4, 0x020D)));  // 32002 = 7D02h
  EXPECT_TRUE(Has(t, O16(0x3D4, 0x7D0C)));
  EXPECT_EQ(GetDisplayPage(), 1);
  EXPECT_EQ(Vga().crtc[0x0C] << 8 | Vga().crtc[0x0D], 32002);
  EXPECT_TRUE(Traced([] { SetDisplayPage(2); }).empty());
  EXPECT_EQ(GetDisplayPage(), 1);
  SetDisplayPage(0);
  SetWindow(1, 4, 0);  // the window's own page is shown
  EXPECT_EQ(GetDisplayPage(), 1);
  EXPECT_EQ(Vga().crtc[0x0C] << 8 | Vga().crtc[0x0D], 32001);
  // X = 4 falls on a byte boundary, so the start address carries the whole shift and panning
  // returns to 0.
  EXPECT_EQ(Vga().attr[0x13], 0);
}

TEST_F(PlanarVgaTest, RetraceWaitEndsAtTheStartOfTheNextRetrace) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // From the second round on the call begins just after a retrace has started, so it has to let
  // that one pass before it waits for the next.
  for (int round = 0; round < 3; ++round) {
    const Trace t = Traced([] { WaitNextRetrace(); });
    ASSERT_GE(t.size(), 2u);
    for (const PortEvent& e : t) ASSERT_EQ(e.kind == PortEvent::kIn8 && e.port == 0x3DA, true);
    EXPECT_NE(t.back().value & 0x08, 0);
    // The read before the last still saw no retrace, so the call returned on the first read that
    // did.
    EXPECT_EQ(t[t.size() - 2].value & 0x08, 0);
  }
}

TEST_F(PlanarVgaTest, ActivePageOutOfRangeChangesNothing) {
  ASSERT_EQ(SetPlanarMode(0), 0xFFFF);
  // Page 3 is the last of four and starts at 3 * 16000 = 48000.
  SetActivePage(3);
  EXPECT_EQ(GetActivePage(), 3);
  EXPECT_EQ(PlanarVga.ActivePageBase.off, 48000);
  EXPECT_TRUE(Traced([] { SetActivePage(4); }).empty());
  EXPECT_EQ(GetActivePage(), 3);
  EXPECT_EQ(PlanarVga.ActivePageBase.off, 48000);
  // Drawn after the refused call, so landing on page 3 shows that the page base was kept.
  PutPlanarPixel(1, 0, 42);
  EXPECT_EQ(Pixel(3, 1, 0), 42);
  EXPECT_EQ(GetPlanarPixel(1, 0), 42);
}

TEST_F(PlanarVgaTest, PixelRoundTripSelectsPlanes) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  Trace t = Traced([] { PutPlanarPixel(6, 2, 77); });
  // X = 6 is plane 2, so mask 04h goes to register 02h in one word and no other port is touched.
  EXPECT_EQ(t, (Trace{O16(0x3C4, 0x0402)}));
  EXPECT_EQ(Vga().planes[2][2 * 80 + 1], 77);
  uint8_t got = 0;
  t = Traced([&] { got = GetPlanarPixel(6, 2); });
  // The read names the same plane by number, 02h, where the write used the mask 04h.
  EXPECT_EQ(t, (Trace{O16(0x3CE, 0x0204)}));
  EXPECT_EQ(got, 77);
  // Pixel 5 shares its byte address with pixel 6 and differs only in plane, so a read that ignored
  // the plane would return 77.
  EXPECT_EQ(GetPlanarPixel(5, 2), 0);
}

TEST_F(PlanarVgaTest, ClearPageFillsOnlyTheActivePage) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  SetActivePage(1);
  ClearPage(0x3C);
  EXPECT_EQ(Pixel(1, 0, 0), 0x3C);
  EXPECT_EQ(Pixel(1, 319, 399), 0x3C);
  // The last byte of page 0 lies directly below page 1, so a fill that started too early would
  // show here.
  EXPECT_EQ(Pixel(0, 319, 399), 0);
  // Page 1 covers bytes 32000 to 63999, which makes 64000 the first one behind it.
  EXPECT_EQ(Vga().planes[3][64000], 0);
  // One page of exactly 65536 bytes a plane (PageSize 0) is cleared whole.
  ASSERT_EQ(InitPlanarMode(0, 1024, 256, 1), 0xFFFF);
  ClearPage(7);
  EXPECT_EQ(Vga().planes[0][0], 7);
  EXPECT_EQ(Vga().planes[3][65535], 7);
}

TEST_F(PlanarVgaTest, FillRectMasksPerColumn) {
  struct Case {
    int16_t x1, y1, x2, y2;
    std::vector<uint16_t> masks;
    int first, last;
  };
  // Masks come in the order left column, right column, whole columns. For 2..9 that is 0Ch for
  // pixels 2 and 3, 03h for 8 and 9, then 0Fh for 4..7. A range within one column needs a single
  // mask, and ends on column edges need no partial ones.
  const Case cases[] = {
      {5, 0, 5, 0, {0x02}, 5, 5},
      {9, 0, 2, 0, {0x0C, 0x03, 0x0F}, 2, 9},
      {2, 0, 9, 0, {0x0C, 0x03, 0x0F}, 2, 9},
      {0, 0, 3, 0, {0x0F}, 0, 3},
      {1, 0, 2, 0, {0x06}, 1, 2},
      {4, 0, 11, 0, {0x0F}, 4, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + ".." + std::to_string(c.x2));
    ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
    const Trace t = Traced([&] { FillRect(c.x1, c.y1, c.x2, c.y2, 9); });
    // The Map Mask index is selected once for the whole rectangle; later changes go to the data
    // port alone.
    EXPECT_EQ(Out8Values(t, 0x3C4), (std::vector<uint16_t>{0x02}));
    EXPECT_EQ(Out8Values(t, 0x3C5), c.masks);
    Pixels want;
    for (int x = c.first; x <= c.last; ++x) want.insert({x, 0});
    // A second row is included so that a fill running past its own row is noticed.
    EXPECT_EQ(SetPixels(16, 2), want);
  }
}

TEST_F(PlanarVgaTest, FillRectCoversBothCornersInAnyOrder) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // Both pairs of corners are given in reverse. The result has to include rows 4 and 13 and
  // columns 3 and 21.
  FillRect(21, 13, 3, 4, 5);
  Pixels want;
  for (int y = 4; y <= 13; ++y) {
    for (int x = 3; x <= 21; ++x) want.insert({x, y});
  }
  EXPECT_EQ(SetPixels(32, 20), want);
}

TEST_F(PlanarVgaTest, FillRectKeepsOutOfPagePartsOut) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // Clipping to the page leaves columns 0..1 and rows 0..1 of this rectangle.
  FillRect(-5, -3, 1, 1, 4);
  Pixels want = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  EXPECT_EQ(SetPixels(320, 400), want);
  FillRect(318, 398, 400, 500, 4);
  want.insert({{318, 398}, {319, 398}, {318, 399}, {319, 399}});
  EXPECT_EQ(SetPixels(320, 400), want);
  EXPECT_EQ(Pixel(1, 0, 0), 0);  // nothing ran on into page 1
  // Nothing is left after clipping, so the call has to return before it selects the Map Mask.
  EXPECT_TRUE(Traced([] { FillRect(-9, -9, -1, -1, 4); }).empty());
}

TEST_F(PlanarVgaTest, LinePixelSets) {
  struct Case {
    uint16_t x1, y1, x2, y2;
    Pixels want;
  };
  Pixels shallow;
  // The slope is 65535 / 100 = 655. After 50 steps the accumulator is 32768 + 32750 = 65518, still
  // without a carry; step 51 reaches 66173, so the line moves down at X = 51.
  for (int x = 0; x <= 100; ++x) shallow.insert({x, x <= 50 ? 0 : 1});
  Pixels steep_left;  // from (9, 0) down-left to (6, 9): Y-major, stepping left
  // From (0, 0) to (1, 2) the line runs along Y with slope 32768: the first sum is exactly 65536
  // and carries at once, giving (1, 1) and then (1, 2). Lines given from their lower end expect
  // the same pixels as from the upper one.
  const Case cases[] = {
      {10, 5, 10, 5, {{10, 5}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 1}}},
      {2, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}}},
      {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
      {0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      {4, 0, 0, 4, {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}}},
      {0, 0, 100, 1, shallow},
      {3, 7, 3, 2, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},
      {6, 4, 1, 4, {{1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4}, {6, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x1) + "," + std::to_string(c.y1) + " to " + std::to_string(c.x2) +
                 "," + std::to_string(c.y2));
    ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
    DrawLine(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(SetPixels(128, 16), c.want);
  }
}

TEST_F(PlanarVgaTest, LineMasks) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // Pixels 0..7 are two full byte columns. A horizontal line writes both ends on their own even
  // when they are whole, so 0Fh appears twice and there is nothing between them.
  Trace t = Traced([] { DrawLine(0, 3, 7, 3, 1); });
  EXPECT_EQ(Out8Values(t, 0x3C5), (std::vector<uint16_t>{0x0F, 0x0F}));
  t = Traced([] { DrawLine(10, 5, 10, 9, 1); });
  // A vertical line stays in one plane, so it needs only one combined output before its stores,
  // here mask 04h for X = 10.
  EXPECT_EQ(t.front(), O16(0x3C4, 0x0402));
  EXPECT_TRUE(Out8Values(t, 0x3C5).empty());
  // A sloped line carries the plane as a doubled mask and rewrites it after
  // every X step: 22h at X = 1, then 44h, then 88h, 11h.
  t = Traced([] { DrawLine(1, 0, 5, 1, 1); });
  // Five pixels and five masks: one set before the first store and one after each of the four X
  // steps.
  EXPECT_EQ(Out8Values(t, 0x3C5), (std::vector<uint16_t>{0x22, 0x44, 0x88, 0x11, 0x22}));
  t = Traced([] { DrawLine(4, 0, 2, 1, 1); });
  EXPECT_EQ(Out8Values(t, 0x3C5), (std::vector<uint16_t>{0x11, 0x88, 0x44}));
  EXPECT_EQ(Pixel(0, 3, 0), 1);  // the step left from plane 0 moved a byte back
}

TEST_F(PlanarVgaTest, LinesFarOutsideThePageStayInVideoMemory) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // Both distances are 65535, the largest the slope calculation can meet. Rows beyond the segment
  // wrap around to its start.
  DrawLine(0, 0, 65535, 65535, 2);
  DrawLine(65535, 0, 0, 3, 2);
  DrawLine(100, 65535, 100, 0, 2);
  // The wrapped rows may land on almost any pixel, so only the starting pixel of the first line is
  // checked.
  EXPECT_EQ(Pixel(0, 0, 0), 2);
}

// Checks an opaque character drawn at (x, y) against its glyph in memory.
void ExpectGlyph(machine::FarPtr glyph, int x, int y, uint8_t fore, uint8_t back) {
  // The expectation is read from the glyph bytes themselves, so the test does not depend on what
  // the characters look like.
  const uint8_t* g = machine::HostPtr(glyph);
  for (int r = 0; r < 8; ++r) {
    for (int i = 0; i < 8; ++i) {
      // Bit 7 is the leftmost pixel of a glyph row.
      const uint8_t want = (g[r] >> (7 - i) & 1) ? fore : back;
      ASSERT_EQ(Pixel(0, x + i, y + r), want) << "row " << r << " pixel " << i;
    }
  }
}

machine::FarPtr LowGlyph(uint8_t ch) {
  return {machine::kFontLowPtr.seg, uint16_t(machine::kFontLowPtr.off + ch * 8)};
}

TEST_F(PlanarVgaTest, CharactersAtEveryPlaneShift) {
  // X from 8 to 11 gives plane shifts 0 to 3, with room on the left for the neighbour check.
  for (int x = 8; x < 12; ++x) {
    SCOPED_TRACE(x);
    ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
    ClearPage(50);
    DrawCharOpaque('G', uint16_t(x), 3, 15, 1);
    ExpectGlyph(LowGlyph('G'), x, 3, 15, 1);
    // At shifts 1 to 3 the neighbours on both sides share a byte address with the character, and
    // only the Map Mask keeps them from being overwritten.
    EXPECT_EQ(Pixel(0, x - 1, 3), 50);
    EXPECT_EQ(Pixel(0, x + 8, 3), 50);
    EXPECT_EQ(Pixel(0, x, 11), 50);
  }
}

TEST_F(PlanarVgaTest, CharacterCoversTwoColumnsAlignedAndThreeOtherwise) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  for (uint16_t x : {uint16_t(0), uint16_t(1)}) {
    const Trace t = Traced([&] { DrawCharOpaque(' ', x, 0, 1, 2); });
    // A space is all background: one Map Mask write per column and row.
    const std::vector<uint16_t> masks = Out8Values(t, 0x3C5);
    // Eight rows of two columns make 16 writes when X is a multiple of 4, and eight rows of three
    // make 24 otherwise.
    EXPECT_EQ(masks.size(), x == 0 ? 16u : 24u);
    if (x == 1) {
      // At X = 1 the character covers planes 1..3, then a whole column, then plane 0: 3 + 4 + 1 =
      // 8 pixels.
      EXPECT_EQ(std::vector<uint16_t>(masks.begin(), masks.begin() + 3),
                (std::vector<uint16_t>{0x0E, 0x0F, 0x01}));
    }
  }
}

TEST_F(PlanarVgaTest, HighCharactersUseTheHighTable) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  DrawCharOpaque(200, 13, 20, 9, 4);
  // The high table starts at character 128, so character 200 is its entry 72.
  ExpectGlyph({machine::kFontHighPtr.seg, uint16_t(machine::kFontHighPtr.off + 72 * 8)}, 13, 20, 9,
              4);
}

TEST_F(PlanarVgaTest, TransparentCharacterKeepsClearPixels) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  ClearPage(50);
  DrawCharTransparent('A', 6, 6, 9);
  // The page colour 50 takes the place of the background, since clear pixels are not written in
  // transparent mode.
  ExpectGlyph(LowGlyph('A'), 6, 6, 9, 50);
}

TEST_F(PlanarVgaTest, SetFontReplacesOneHalfInPlace) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  const machine::FarPtr table{0x2000, 0};
  uint8_t* glyphs = machine::HostPtr(table);
  std::memset(glyphs, 0, 128 * 8);
  // Entry 5 of the high half is character 133. The byte 81h sets its first and last pixel.
  glyphs[5 * 8 + 0] = 0x81;
  SetFont(table, 3);  // bit 0 set: characters 128..255
  EXPECT_EQ(PlanarVga.Font8x8High, table);
  EXPECT_EQ(PlanarVga.Font8x8Low, machine::kFontLowPtr);
  glyphs[5 * 8 + 1] = 0xFF;  // used in place: a later change shows
  DrawCharTransparent(133, 0, 0, 7);
  EXPECT_EQ(
      SetPixels(16, 8),
      (Pixels{{0, 0}, {7, 0}, {0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
  // Bit 0 is clear, so the same table now becomes the low half.
  SetFont(table, 0);
  EXPECT_EQ(PlanarVga.Font8x8Low, table);
}

TEST_F(PlanarVgaTest, TextStopsAtMaxLenOrZero) {
  const uint8_t abcd[] = {'A', 'B', 'C', 'D', 0};
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  DrawTextOpaque(abcd, 3, 4, 2, 15, 1);
  for (int i = 0; i < 3; ++i) ExpectGlyph(LowGlyph(uint8_t('A' + i)), 4 + 8 * i, 2, 15, 1);
  // A fourth character would begin at 4 + 3 * 8 = 28, and its opaque background 1 would make this
  // pixel nonzero.
  EXPECT_EQ(Pixel(0, 28, 2), 0);  // no D
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  const uint8_t ab[] = {'A', 'B', 0, 'C'};
  DrawTextTransparent(ab, 10, 0, 0, 3);
  EXPECT_TRUE(SetPixels(8, 8).size() > 0);
  // Both sets are equal only if nothing was drawn from X = 16 on, so the C behind the zero byte
  // was not reached.
  EXPECT_TRUE(SetPixels(320, 8) == SetPixels(16, 8));
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  DrawTextOpaque(abcd, 0, 0, 0, 1, 2);
  EXPECT_TRUE(SetPixels(320, 8).empty());
}

TEST_F(PlanarVgaTest, TextSelectsTheMapMaskOnceAtItsStart) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  // Character 1: its leftmost pixel in the top row; character 2: blank.
  const machine::FarPtr table{0x2000, 0};
  uint8_t* glyphs = machine::HostPtr(table);
  std::memset(glyphs, 0, 128 * 8);
  // Bit 7 is pixel 0 of the row, which is plane 0 when X is a multiple of 4 and so Map Mask 01h.
  glyphs[1 * 8] = 0x80;
  SetFont(table, 0);
  const PortEvent select = O8(0x3C4, 0x02);
  // Opaque at X = 0: the top row's two columns take 01h (the pixel), 0Eh and
  // 0Fh (background), and the seven rows below 0Fh for each column.
  Trace opaque_one = {select, O8(0x3C5, 0x01), O8(0x3C5, 0x0E), O8(0x3C5, 0x0F)};
  opaque_one.insert(opaque_one.end(), 14, O8(0x3C5, 0x0F));
  // The text named empty ends at its first byte; the character behind the zero is there to show if
  // the loop reads on.
  const uint8_t one_one[] = {1, 1, 0}, one_blank[] = {1, 2, 0}, empty[] = {0, 1};
  struct Case {
    const char* what;
    bool opaque;
    const uint8_t* text;
    uint16_t max_len;
    Trace want;
  };
  const Case cases[] = {
      {"two characters", false, one_one, 5, {select, O8(0x3C5, 0x01), O8(0x3C5, 0x01)}},
      {"a blank one writes nothing", false, one_blank, 5, {select, O8(0x3C5, 0x01)}},
      {"cut by the length", false, one_one, 1, {select, O8(0x3C5, 0x01)}},
      {"zero length", false, one_one, 0, {select}},
      {"empty text", false, empty, 5, {select}},
      {"opaque", true, one_one, 1, opaque_one},
      {"opaque, zero length", true, one_one, 0, {select}},
      {"opaque, empty text", true, empty, 5, {select}},
  };
  for (const Case& c : cases) {
    const Trace t = Traced([&] {
      if (c.opaque) {
        DrawTextOpaque(c.text, c.max_len, 0, 0, 15, 1);
      } else {
        DrawTextTransparent(c.text, c.max_len, 0, 0, 15);
      }
    });
    // The whole trace is compared, so selecting the index again for a second character would fail.
    EXPECT_EQ(t, c.want) << c.what;
  }
}

TEST_F(PlanarVgaTest, BitmapLandsPixelForPixelInFourPasses) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  uint8_t image[6 * 3];
  for (int i = 0; i < 18; ++i) image[i] = uint8_t(10 + i);
  // A width of 6 is one whole group of four and two left over, so the first two passes store two
  // bytes a row and the last two store one.
  const Trace t = Traced([&] { DrawBitmap(image, 2, 1, 6, 3); });
  // X = 2 starts at plane 2, and the mask rotates from 88h to 11h. Four writes serve the whole
  // image, not four for each row.
  EXPECT_EQ(Out8Values(t, 0x3C5), (std::vector<uint16_t>{0x44, 0x88, 0x11, 0x22}));
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 6; ++i) ASSERT_EQ(Pixel(0, 2 + i, 1 + j), image[j * 6 + i]);
  }
  // Planes 2 and 3 take source bytes 0 and 4, 1 and 5; planes 0 and 1 bytes
  // 2 and 3, in the next byte column.
  EXPECT_EQ(Vga().planes[2][80], 10);
  EXPECT_EQ(Vga().planes[2][81], 14);
  EXPECT_EQ(Vga().planes[3][80], 11);
  EXPECT_EQ(Vga().planes[3][81], 15);
  EXPECT_EQ(Vga().planes[0][81], 12);
  EXPECT_EQ(Vga().planes[1][81], 13);
  // The source bytes run from 10 to 27, so all 18 pixels count as set and any further one would be
  // a stray.
  EXPECT_EQ(SetPixels(16, 6).size(), 18u);
}

TEST_F(PlanarVgaTest, BitmapsOfEveryWidthAndPlaneShift) {
  uint8_t image[9 * 2];
  // Values start at 1 so that no image pixel is mistaken for empty memory.
  for (int i = 0; i < 18; ++i) image[i] = uint8_t(1 + i);
  // Widths below 4 leave some passes without bytes: a width of 1 stores only in the first. The
  // four X values start the passes on each plane in turn.
  for (uint16_t w = 1; w <= 9; ++w) {
    for (uint16_t x = 0; x < 4; ++x) {
      SCOPED_TRACE(std::to_string(w) + " wide at " + std::to_string(x));
      ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
      DrawBitmap(image, x, 0, w, 2);
      Pixels want;
      for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < w; ++i) {
          want.insert({x + i, j});
          ASSERT_EQ(Pixel(0, x + i, j), image[j * w + i]);
        }
      }
      EXPECT_EQ(SetPixels(20, 4), want);
    }
  }
}

TEST_F(PlanarVgaTest, TransparentBitmapKeepsThePageUnderZero) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  ClearPage(200);
  const uint8_t image[] = {0, 1, 0, 2, 3, 0, 255, 0, 0, 4};
  DrawBitmapTransparent(image, 5, 5, 5, 2);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 5; ++i) {
      const uint8_t v = image[j * 5 + i];
      // A source byte of 0 means that the page keeps its 200.
      ASSERT_EQ(Pixel(0, 5 + i, 5 + j), v == 0 ? 200 : v);
    }
  }
  const uint8_t solid[] = {9, 9, 9, 9, 9, 9};
  DrawBitmapTransparent(solid, 0, 0, 3, 2);
  for (int j = 0; j < 2; ++j) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Pixel(0, i, j), 9);
  }
  // Pixel 3 shares its byte address with the three pixels drawn, and the fourth pass has nothing
  // to store for a width of 3.
  EXPECT_EQ(Pixel(0, 3, 0), 200);
}

TEST_F(PlanarVgaTest, CopyRectRefusesAcrossPlanes) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  FillRect(0, 0, 20, 5, 6);
  bool copied = true;
  // Source pixel 1 lies in plane 1 and target pixel 2 in plane 2. Latches carry a byte only within
  // its own plane, so the copy is refused before any port is touched.
  EXPECT_TRUE(Traced([&] { copied = CopyRect(0, 1, 0, 9, 3, 1, 2, 0); }).empty());
  EXPECT_FALSE(copied);
  // The planes match here, so the page number is the only reason to refuse: first the source page,
  // then the target page.
  EXPECT_FALSE(CopyRect(2, 1, 0, 9, 3, 1, 5, 0));
  EXPECT_FALSE(CopyRect(0, 1, 0, 9, 3, 2, 5, 0));
  EXPECT_FALSE(CopyRect(0, 9, 0, 1, 3, 1, 9, 0));  // corners in the wrong order
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(Pixel(1, x, y), 0);
  }
}

TEST_F(PlanarVgaTest, CopyRectMovesThroughTheLatches) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  for (int y = 0; y < 6; ++y) {
    // Each pixel gets its own value, from 1 to 96, so a copy shifted by one pixel or row cannot
    // match. The page colour 99 used below lies outside that range.
    for (int x = 0; x < 16; ++x) PutPlanarPixel(uint16_t(x), uint16_t(y), uint8_t(1 + x + 16 * y));
  }
  SetActivePage(1);
  ClearPage(99);
  const Trace t = Traced([] { EXPECT_TRUE(CopyRect(0, 1, 1, 10, 4, 1, 5, 2)); });
  // With a bit mask of 00h a store takes its data from the latches. The last output has to restore
  // FFh, or later drawing would write old latch contents instead of colours.
  EXPECT_EQ(t.front(), O16(0x3CE, 0x0008));
  EXPECT_EQ(t.back(), O16(0x3CE, 0xFF08));
  // Pixels 1..10 split into a left column with planes 1..3 (0Eh), a right one with planes 0..2
  // (07h) and one whole column (0Fh), the same split at the target since 5 & 3 is also 1.
  EXPECT_EQ(Out8Values(t, 0x3C5), (std::vector<uint16_t>{0x0E, 0x07, 0x0F}));
  EXPECT_EQ(Vga().gc[0x08], 0xFF);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 20; ++x) {
      const bool inside = x >= 5 && x <= 14 && y >= 2 && y <= 5;
      // The target is four pixels right of the source and one row down, hence x - 4 and y - 1.
      const uint8_t want = inside ? Pixel(0, x - 4, y - 1) : 99;
      ASSERT_EQ(Pixel(1, x, y), want) << x << "," << y;
    }
  }
  // Within one column, and within one page.
  SetActivePage(0);
  // Both ends lie in one byte column, so the mask is 0Eh & 07h = 06h. Pixels 8 and 11 share the
  // target byte and keep their own values.
  EXPECT_TRUE(CopyRect(0, 1, 0, 2, 0, 0, 9, 5));
  EXPECT_EQ(Pixel(0, 9, 5), Pixel(0, 1, 0));
  EXPECT_EQ(Pixel(0, 10, 5), Pixel(0, 2, 0));
  EXPECT_EQ(Pixel(0, 8, 5), 1 + 8 + 16 * 5);
  EXPECT_EQ(Pixel(0, 11, 5), 1 + 11 + 16 * 5);
}

TEST_F(PlanarVgaTest, CopyPageCopiesWholePagesOnly) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  FillRect(0, 0, 319, 399, 8);
  // Pixel 317 of row 399 lies in byte 31999, the last of the page, so a copy that stops short
  // would miss it.
  PutPlanarPixel(317, 399, 1);
  // Copying a page to itself and naming a page that does not exist both return before the bit mask
  // is changed.
  EXPECT_TRUE(Traced([] { CopyPage(1, 1); }).empty());
  EXPECT_TRUE(Traced([] { CopyPage(0, 2); }).empty());
  EXPECT_EQ(Pixel(1, 0, 0), 0);
  CopyPage(0, 1);
  EXPECT_EQ(Pixel(1, 0, 0), 8);
  EXPECT_EQ(Pixel(1, 317, 399), 1);
  EXPECT_EQ(Pixel(1, 318, 399), 8);
  EXPECT_EQ(Vga().gc[0x08], 0xFF);
}

TEST_F(PlanarVgaTest, DacBlockWaitsForRetraceOnlyWhenAsked) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  std::vector<uint8_t> block(768);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i % 64);
  Trace t = Traced([&] { SetDacBlock(block.data(), 0, 255, 0); });
  // One index output and 256 * 3 data outputs, with no status read among them because Sync is 0.
  EXPECT_EQ(t.size(), 769u);
  EXPECT_EQ(t.front(), O8(0x3C8, 0));
  EXPECT_EQ(Out8Values(t, 0x3C9).size(), 768u);
  for (int i = 0; i < 256; ++i) {
    ASSERT_EQ(std::memcmp(Vga().dac[i], &block[size_t(i) * 3], 3), 0) << i;
  }
  block[30] = 63;
  // The pointer is moved to byte 30, where entry 10 begins, because the block is read from the
  // first entry to be set.
  t = Traced([&] { SetDacBlock(block.data() + 30, 10, 10, 1); });
  ASSERT_GE(t.size(), 6u);
  // The call ends with four outputs, the index and three colour bytes, so the fifth event from the
  // end is the last status read of the wait.
  EXPECT_EQ(t[t.size() - 5].kind, PortEvent::kIn8);
  EXPECT_EQ(t[t.size() - 5].port, 0x3DA);
  EXPECT_NE(t[t.size() - 5].value & 0x08, 0);  // the retrace has begun
  EXPECT_EQ(t[t.size() - 4], O8(0x3C8, 10));
  EXPECT_EQ(Vga().dac[10][0], 63);
  // The order of First and Last is checked before the wait, so an empty range does not cost a
  // retrace even with Sync set.
  EXPECT_TRUE(Traced([&] { SetDacBlock(block.data(), 5, 4, 1); }).empty());
}

TEST_F(PlanarVgaTest, DacReadsBack) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  SetDacColor(17, 1, 2, 63);
  uint16_t r = 0, g = 0, b = 0;
  GetDacColor(17, r, g, b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 2);
  EXPECT_EQ(b, 63);
  uint8_t got[6] = {};
  const Trace t = Traced([&] { GetDacBlock(got, 16, 17); });
  EXPECT_EQ(t.front(), O8(0x3C7, 16));
  // One index output and six reads; the card moves on to the next colour and entry by itself.
  EXPECT_EQ(t.size(), 7u);
  // Entry 17 comes second, so its red is at index 3 and its blue at 5.
  EXPECT_EQ(got[3], 1);
  EXPECT_EQ(got[5], 63);
  EXPECT_EQ(std::memcmp(got, Vga().dac[16], 3), 0);
  uint8_t untouched[3] = {7, 7, 7};
  EXPECT_TRUE(Traced([&] { GetDacBlock(untouched, 17, 16); }).empty());  // Last below First
  EXPECT_EQ(untouched[0], 7);
}

// A test pattern of every kind of operation, for the eye.
void DrawPattern() {
  for (int i = 0; i < 16; ++i) {
    // Entries 16..31 run from red 0 and green 63 to red 60 and green 3, which stays within the
    // DAC's six bits.
    SetDacColor(uint8_t(16 + i), uint8_t(i * 4), uint8_t(63 - i * 4), 32);
  }
  ClearPage(1);  // mode 13h's default blue
  for (int i = 0; i < 16; ++i) {
    // Bars of 17 pixels every 19 leave gaps of two, and the last ends at 293 + 16 = 309. Most
    // begin off a byte boundary, so the partial columns are in view.
    FillRect(int16_t(8 + i * 19), 300, int16_t(8 + i * 19 + 16), 390, uint8_t(16 + i));
  }
  for (uint16_t i = 0; i <= 40; i += 4) {
    // The fan has its hub at (160, 150), so the lines lean both ways and some are drawn from their
    // lower end.
    DrawLine(160, 150, uint16_t(120 + i * 2), 60, 14);
    DrawLine(160, 150, uint16_t(120 + i * 2), 240, 12);
  }
  DrawLine(0, 0, 319, 399, 15);
  DrawLine(319, 0, 0, 399, 15);
  const uint8_t text[] = "UNCHAINED 320x400";
  DrawTextOpaque(text, 40, 93, 8, 15, 4);
  // A length of 9 cuts the text after its first word, while the call above runs to the zero byte.
  DrawTextTransparent(text, 9, 94, 24, 10);
  uint8_t image[40 * 30];
  for (int y = 0; y < 30; ++y) {
    // Cells of 5 x 5 pixels, every other one 0, so the transparent copy lets the page show through
    // where the plain copy paints colour 0.
    for (int x = 0; x < 40; ++x) image[y * 40 + x] = ((x / 5 + y / 5) % 2) ? uint8_t(40 + y) : 0;
  }
  DrawBitmapTransparent(image, 13, 260, 40, 30);
  DrawBitmap(image, 270, 260, 40, 30);
}

TEST_F(PlanarVgaTest, Mode1Shows320x400) {
  ASSERT_EQ(SetPlanarMode(1), 0xFFFF);
  DrawPattern();
  static machine::Picture pic;
  machine::Scanout(pic);
  EXPECT_EQ(pic.width, 320);
  EXPECT_EQ(pic.height, 400);
  auto rgb = [](int x, int y) {
    const uint8_t* p = pic.rgb + (size_t(y) * pic.width + size_t(x)) * 3;
    return std::vector<uint8_t>(p, p + 3);
  };
  auto dac = [](uint8_t c) {
    std::vector<uint8_t> v;
    // Widens a six-bit DAC value to eight bits with rounding: 63 gives 255 and 32 gives 130.
    for (int k = 0; k < 3; ++k) v.push_back(uint8_t((Vga().dac[c][k] * 255 + 31) / 63));
    return v;
  };
  // The sampled points tie the picture to the planes: the colour shown has to be the palette entry
  // of the byte stored there.
  for (int y : {0, 150, 301, 399}) {
    for (int x : {0, 5, 160, 317}) EXPECT_EQ(rgb(x, y), dac(Pixel(0, x, y))) << x << "," << y;
  }
  // The corner is the last pixel of the first diagonal, colour 15, so the picture has to reach its
  // final row and column.
  EXPECT_EQ(rgb(319, 399), dac(15));
  EXPECT_EQ(rgb(8, 350), dac(16));
  const std::string dir = ::testing::TempDir();
  // The files are for looking at; the test itself checks only that they could be written.
  EXPECT_TRUE(machine::WritePng(dir + "planar_pattern.png", pic));
  EXPECT_TRUE(machine::WritePngAsDisplayed(dir + "planar_pattern-display.png", pic));
}

TEST_F(PlanarVgaTest, Mode0WindowShowsTheVirtualPage) {
  ASSERT_EQ(InitPlanarMode(0, 640, 400, 1), 0xFFFF);
  PutPlanarPixel(7, 3, 4);  // 4: the default palette's red
  SetWindow(0, 5, 3);
  static machine::Picture pic;
  machine::Scanout(pic);
  // 200 rows, each on two of the 400 lines.
  EXPECT_EQ(pic.width, 320);
  EXPECT_EQ(pic.height, 400);
  // The window starts at (5, 3): the pixel shows at (2, 0) on lines 0 and 1.
  for (int line : {0, 1}) {
    const uint8_t* p = pic.rgb + (size_t(line) * 320 + 2) * 3;
    // The exact shade is left open. It is enough that red is strong, green is absent and the
    // pixels on both sides have no red.
    EXPECT_GT(p[0], 100);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[-3], 0);
    EXPECT_EQ(p[3], 0);
  }
  EXPECT_EQ(pic.rgb[(2 * 320 + 2) * 3], 0);
}

}  // namespace
