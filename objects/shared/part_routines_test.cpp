/*
 * Holds the shared part routines to worked values: fixed-point light and dot products, environment
 * coordinates, angle steps, palette port writes, file loads and the two large heap blocks. The
 * arithmetic tests call the routines directly, while the palette, loader and heap tests first boot
 * a headless machine through BootWithHeap. Ramp tests go through RampWrites, which traces the
 * ports during one call and lets DacWrites fold the bytes into colours. Loader tests run inside a
 * scratch current directory, because they open bare file names.
 */
#include "objects/shared/part_routines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;

// The heap runs from linear 0x10000 to 0xA0000, so a 65536-byte map fits after some padding. The
// heap tests call this again for each pad and count on the heap starting over at 0x10000.
void BootWithHeap() {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  machine::BootForTest(cfg);
  runtime::HeapInit(0x10000, 0xA0000);
}

TEST(LightValueTest, MatchesTheFixedPointRule) {
  struct Case {
    int16_t a, b;
    uint8_t want;
  };
  // 100 x 200 shows both shifts dropping a fraction: 20000 sar 8 is 78, 78 * 63 is 4914, and sar 8
  // gives 19. A negative product is not clamped: -256 x 256 ends at -63, whose low byte is 193.
  const Case cases[] = {{256, 256, 63}, {256, 0, 0},      {100, 200, 19},
                        {128, 128, 15}, {-256, 256, 193}, {0, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(LightValue(c.a, c.b), c.want) << c.a << " x " << c.b;
  }
}

TEST(LightValueTest, StaysInRangeForTableValues) {
  for (int a = 0; a <= 256; a += 4) {
    for (int b = 0; b <= 256; b += 4) {
      // (a*b/256)*63/256 with both divisions rounding down.
      const int want = (a * b / 256) * 63 / 256;
      ASSERT_EQ(LightValue(int16_t(a), int16_t(b)), want);
    }
  }
}

TEST(BuildLightMapTest, RowAndColumnWeightsAreSymmetric) {
  std::vector<int16_t> sin_buf(256);
  // 37 and 257 share no factor, so the 256 entries are all different and stay in 0..256; i = 125
  // gives 256 itself. Distinct weights make a swapped or shifted index show up.
  for (int i = 0; i < 256; ++i) sin_buf[i] = int16_t((i * 37) % 257);
  // 0xEE is above the largest light value, 63, so an entry BuildLightMap never wrote cannot pass
  // for a result.
  std::vector<uint8_t> map(65536, 0xEE);
  BuildLightMap(map.data(), sin_buf.data());
  for (int i = 0; i < 256; i += 5) {
    for (int j = 0; j < 256; j += 3) {
      ASSERT_EQ(map[i * 256 + j], LightValue(sin_buf[i], sin_buf[j]));
      ASSERT_EQ(map[i * 256 + j], map[j * 256 + i]);
    }
  }
  EXPECT_EQ(map[65535], LightValue(sin_buf[255], sin_buf[255]));
}

TEST(DotTest, ShiftsArithmeticallyAndWraps) {
  EXPECT_EQ(Dot({-1512, 0, 0}, {0, 100, 0}), 0);
  EXPECT_EQ(Dot({-1512, 0, 0}, {256, 0, 0}), -756);
  // The sum is -3, and an arithmetic shift rounds it down to -1 where a division would give 0.
  EXPECT_EQ(Dot({1, 1, 1}, {-1, -1, -1}), -1);
  EXPECT_EQ(Dot({511, 0, 0}, {1, 0, 0}), 0);
  // Each product keeps its low 32 bits: 65536 * 65536 is 0.
  EXPECT_EQ(Dot({65536, 0, 512}, {65536, 0, 1}), 1);
}

TEST(EnvCoordTest, SkullAndTexturedPartExamples) {
  const Vec3 skull_u{-1512, 0, 0}, skull_v{-1512, 0, 0};
  // -1512 * 256 sar 9 is -756; adding 128 gives -628, and its low byte is 140. The coordinate
  // wraps around the map instead of clamping at an edge.
  EXPECT_EQ(EnvCoordU(skull_u, {256, 0, 0}), 140);
  EXPECT_EQ(EnvCoordV(skull_v, {256, 0, 0}), 128);
  EXPECT_EQ(EnvCoordU(skull_u, {0, -100, 0}), 128);
  EXPECT_EQ(EnvCoordV(skull_v, {0, -100, 0}), 167);
  // The shift rounds -295.3 down to -296.
  EXPECT_EQ(EnvCoordV(skull_v, {0, 100, 0}), 88);
  // V reads (N.Y, N.Z, 0): N.X and N.Z leave it alone with this vector.
  EXPECT_EQ(EnvCoordV(skull_v, {999, 0, 777}), 128);
  const Vec3 tex_u{1512, 0, 0};
  EXPECT_EQ(EnvCoordU(tex_u, {100, 0, 0}), 167);
  EXPECT_EQ(EnvCoordU(tex_u, {-100, 0, 0}), 88);
}

TEST(StepAngleTest, WrapsAt16BitsThenMasks) {
  // AngleMask is a global of the renderer, so it is put back at the end for whatever runs later in
  // this process.
  const uint16_t saved = AngleMask;
  AngleMask = 1023;
  EXPECT_EQ(StepAngle(0, 3), 3);
  // 1020 + 9 is 1029, which the mask of 1023 brings round to 5.
  EXPECT_EQ(StepAngle(1020, 9), 5);
  EXPECT_EQ(StepAngle(65535, 3), 2);
  AngleMask = saved;
}

// The colour-register writes of a call, as (index, r, g, b) per colour.
struct Colour {
  int index, r, g, b;
};
// Replays the register protocol: a write to 3C8h selects a colour and restarts at red, and the
// third byte at 3C9h completes the colour and moves the index on by one. A colour left incomplete
// at the end of the trace is dropped.
std::vector<Colour> DacWrites(const std::vector<machine::PortEvent>& trace) {
  std::vector<Colour> out;
  // Data that arrives before any index write is reported under colour -1, so a missing index write
  // fails the index checks.
  int index = -1, component = 0;
  int rgb[3] = {};
  for (const machine::PortEvent& e : trace) {
    if (e.kind != machine::PortEvent::kOut8) continue;
    if (e.port == 0x3C8) {
      index = e.value;
      component = 0;
    } else if (e.port == 0x3C9) {
      rgb[component++] = e.value;
      if (component == 3) {
        out.push_back({index, rgb[0], rgb[1], rgb[2]});
        index = (index + 1) & 255;
        component = 0;
      }
    }
  }
  return out;
}

std::vector<Colour> RampWrites(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                               uint8_t b2, uint8_t first, uint8_t last) {
  BootWithHeap();
  // Tracing starts only after the boot, which keeps port writes made while booting out of the
  // result.
  machine::SetPortTrace(true);
  SetPaletteRamp(r1, g1, b1, r2, g2, b2, first, last);
  std::vector<Colour> w = DacWrites(machine::TakePortTrace());
  machine::SetPortTrace(false);
  return w;
}

TEST(SetPaletteRampTest, BlueRampOfTheSkull) {
  const std::vector<Colour> w = RampWrites(0, 0, 12, 0, 0, 32, 1, 49);
  ASSERT_EQ(w.size(), 49u);
  // The step is 21 * 256 / 49 = 109 from a start of 3072. The third colour is at 3290, still 12,
  // and the fourth at 3399, the first 13.
  const int first_blues[] = {12, 12, 12, 13, 13, 14};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(w[k].b, first_blues[k]) << k;
  EXPECT_EQ(w[0].index, 1);
  EXPECT_EQ(w[24].index, 25);
  EXPECT_EQ(w[24].b, 22);
  EXPECT_EQ(w[48].index, 49);
  EXPECT_EQ(w[48].b, 32);
  for (const Colour& c : w) {
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.g, 0);
  }
}

TEST(SetPaletteRampTest, SecondRampEndsJustBelowItsTarget) {
  const std::vector<Colour> w = RampWrites(0, 0, 32, 32, 32, 48, 50, 63);
  ASSERT_EQ(w.size(), 14u);
  EXPECT_EQ(w.front().index, 50);
  EXPECT_EQ((std::vector<int>{w[0].r, w[0].g, w[0].b}), (std::vector<int>{0, 0, 32}));
  EXPECT_EQ(w.back().index, 63);
  // Red and green step by 33 * 256 / 14 = 603, and 13 steps reach 7839, level 30. Blue goes from
  // 8192 by 310 to 12222, level 47.
  EXPECT_EQ((std::vector<int>{w[13].r, w[13].g, w[13].b}), (std::vector<int>{30, 30, 47}));
}

TEST(SetPaletteRampTest, FallingRampStopsShort) {
  const std::vector<Colour> w = RampWrites(32, 0, 0, 0, 0, 0, 100, 113);
  ASSERT_EQ(w.size(), 14u);
  EXPECT_EQ(w[0].r, 32);
  // The step is -31 * 256 / 14, truncated to -566. After 13 steps 8192 has come down to 834, which
  // is level 3.
  EXPECT_EQ(w[13].r, 3);
}

TEST(SetPaletteRampTest, OneColourAndEmptyRanges) {
  std::vector<Colour> w = RampWrites(5, 6, 7, 60, 61, 62, 200, 200);
  ASSERT_EQ(w.size(), 1u);
  // With a single colour the start value is written before any step is added, so the end colour
  // has no effect.
  EXPECT_EQ(w[0].index, 200);
  EXPECT_EQ((std::vector<int>{w[0].r, w[0].g, w[0].b}), (std::vector<int>{5, 6, 7}));
  EXPECT_TRUE(RampWrites(0, 0, 0, 63, 63, 63, 10, 9).empty());
  // Up to the last register, without the loop counter overflowing.
  EXPECT_EQ(RampWrites(0, 0, 0, 63, 63, 63, 250, 255).size(), 6u);
}

TEST(SetStoredPaletteTest, WritesIndexZeroThen768Bytes) {
  BootWithHeap();
  std::vector<uint8_t> table(768);
  for (int i = 0; i < 768; ++i) table[i] = uint8_t((i * 7) % 64);
  machine::SetPortTrace(true);
  SetStoredPalette(table.data());
  const std::vector<machine::PortEvent> trace = machine::TakePortTrace();
  machine::SetPortTrace(false);
  // One index write and 768 data bytes: the colours rely on the index advancing by itself, and an
  // extra index write would break this count.
  ASSERT_EQ(trace.size(), 769u);
  EXPECT_EQ(trace[0], (machine::PortEvent{machine::PortEvent::kOut8, 0x3C8, 0}));
  for (int i = 0; i < 768; ++i) {
    ASSERT_EQ(trace[i + 1], (machine::PortEvent{machine::PortEvent::kOut8, 0x3C9, table[i]}));
  }
  EXPECT_EQ(machine::State().vga.dac[255][2], table[767]);
}

TEST(SetLightMapPaletteTest, ColoursOfTheSkull) {
  BootWithHeap();
  SetVideoMode(1);
  // Read after the mode set, so that the comparison at the end sees only what SetLightMapPalette
  // itself changes.
  const uint8_t colour0[3] = {machine::State().vga.dac[0][0], machine::State().vga.dac[0][1],
                              machine::State().vga.dac[0][2]};
  SetLightMapPalette();
  struct Case {
    int i, r, g, b;
  };
  // Colours 49 and 50 are where the two blue ramps meet, both at 32. From 64 on the formula shows:
  // 64 gives red 64 / 4 - 1 = 15, green 3.97 rounded to 4 and blue 31.56 rounded to 32.
  const Case cases[] = {{1, 0, 0, 12},   {49, 0, 0, 32},    {50, 0, 0, 32},    {63, 30, 30, 47},
                        {64, 15, 4, 32}, {128, 31, 16, 45}, {255, 62, 63, 63}, {25, 0, 0, 22}};
  for (const Case& c : cases) {
    const uint8_t* d = machine::State().vga.dac[c.i];
    EXPECT_EQ((std::vector<int>{d[0], d[1], d[2]}), (std::vector<int>{c.r, c.g, c.b})) << c.i;
  }
  for (int k = 0; k < 3; ++k) EXPECT_EQ(machine::State().vga.dac[0][k], colour0[k]);
}

class LoadDataFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the template must be a writable array and
    // not a literal.
    char name[] = "/tmp/partlib_test_XXXXXX";
    dir_ = mkdtemp(name);
    old_ = fs::current_path();
    fs::current_path(dir_);
    BootWithHeap();
  }
  void TearDown() override {
    // Leave the scratch directory before deleting it; the next test would otherwise start in a
    // directory that no longer exists.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void Write(const std::string& name, size_t n) {
    std::ofstream f(dir_ + "/" + name, std::ios::binary);
    // Byte i holds the low 8 bits of i + 1, so a value tells its file position: offset 99 holds
    // 100, offset 311 holds 312 - 256 = 56.
    for (size_t i = 0; i < n; ++i) f.put(char(i + 1));
  }
  std::string dir_;
  fs::path old_;
};

TEST_F(LoadDataFileTest, ShorterFileFillsTheStartOnly) {
  // Written in lower case and loaded in upper case, so the test also needs the open to ignore
  // case, as DOS names do.
  Write("table.sin", 100);
  const machine::FarPtr block = runtime::GetMem(512);
  uint8_t* b = runtime::As<uint8_t>(block);
  std::fill(b, b + 512, 0xAA);
  LoadDataFile("TABLE.SIN", block, 512);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[99], 100);
  EXPECT_EQ(b[100], 0xAA);
}

TEST_F(LoadDataFileTest, LongerFileIsReadUpToTheBlock) {
  Write("THING.NOR", 400);
  std::vector<uint8_t> block(320, 0xAA);
  // The limit of 312 is 8 bytes short of the vector, which leaves guard bytes that reveal a read
  // past the limit.
  LoadDataFile("THING.NOR", block.data(), 312);
  EXPECT_EQ(block[311], uint8_t(312));
  EXPECT_EQ(block[312], 0xAA);
}

TEST_F(LoadDataFileTest, EmptyFileLeavesTheBlock) {
  Write("TABLE.SIN", 0);
  std::vector<uint8_t> block(512, 0x5A);
  LoadDataFile("TABLE.SIN", block.data(), 512);
  EXPECT_EQ(block, std::vector<uint8_t>(512, 0x5A));
}

TEST_F(LoadDataFileTest, MissingFileIsRunTimeError2) {
  // The error ends the whole process, so the load runs in a child and the test looks at its exit
  // code and output.
  const runtime::ChildRun r = runtime::RunInChild([] {
    uint8_t block[512];
    LoadDataFile("TABLE.SIN", block, 512);
  });
  EXPECT_EQ(r.exit_code, 2);
  // rfind with start position 0 can match only at the very beginning, which makes it a prefix
  // test.
  EXPECT_EQ(r.out.rfind("Runtime error 002 at ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 3), ".\r\n");
}

TEST(HeapBlockTest, FrameBufferLiesInsideItsBlock) {
  // A pad of 8 puts the block in the middle of a 16-byte paragraph, the case where rounding to a
  // segment start matters.
  for (uint32_t pad : {0u, 8u}) {
    BootWithHeap();
    if (pad) runtime::GetMem(pad);
    const machine::FarPtr before = runtime::Mark();
    const uint16_t seg = AllocFrameBuffer();
    const uint32_t start = machine::Linear(before);
    EXPECT_GE(uint32_t(seg) * 16, start);
    // With no pad the segment begins 16 bytes into the block, so the 64000 bytes end exactly at
    // start + 64016 and nothing is left over.
    EXPECT_LE(uint32_t(seg) * 16 + 64000, start + 64016);
    EXPECT_EQ(machine::Linear(runtime::Mark()), start + 64016);
  }
}

TEST(HeapBlockTest, MapStartsASegmentAndOwnsItsWholeWindow) {
  // 0 and 16 leave the heap top on a paragraph boundary, 8 and 24 leave it halfway between two.
  for (uint32_t pad : {0u, 8u, 16u, 24u}) {
    BootWithHeap();
    if (pad) runtime::GetMem(pad);
    const uint8_t* map = AllocMap();
    const uint32_t linear = uint32_t(map - machine::Memory());
    EXPECT_EQ(linear % 16, 0u) << pad;
    EXPECT_GE(linear, 0x10000 + pad);
    // The next request starts after the map's 65536 bytes.
    EXPECT_GE(machine::Linear(runtime::GetMem(8)), linear + 65536);
  }
}

}  // namespace
