// The dot-shaded ring on the machine: its shade function, dot bounds,
// palette, first frames, the ring's reach over every tick, and whole runs of
// the part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "assets/opening_meshes.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "objects/part_frame.h"
#include "objects/testkit.h"
#include "opening/dotshade_part.h"
#include "opening/parts.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"
#include "runtime/testing.h"

namespace {

// A shade table whose entry k is k's low byte, entry 1000 (232) included.
std::vector<uint8_t> CountingTable() {
  std::vector<uint8_t> t(2001);
  for (size_t k = 0; k < t.size(); ++k) t[k] = uint8_t(k);
  return t;
}

class DotShadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CopyData({"DOTSHADE.ANG"});
    dir_.Write("DOTSHADE.ANG", CountingTable());
    objects_test::BootMachine(objects_test::TestConfig(13, 0), dir_.path);
    mark_ = runtime::Mark();
  }
  objects_test::ScratchDir dir_;
  machine::FarPtr mark_;
};

struct ShadeCase {
  int32_t nx, ny, nz;
  int32_t index;  // -1: black, the table not read
};

TEST(DotShadeIndexTest, LightCosinesPickTheirEntries) {
  const ShadeCase cases[] = {
      {0, 0, -256, 1943},   {256, 0, 0, 1236},  {0, 0, 256, 57},   {3, 5, 2, -1},
      {100, 100, 50, -1},   {4, 4, 2, -1},      {1, 1, -4, 2000},  {-1, -1, 4, 0},
      {50, 50, -200, 2000}, {-60, -60, 240, 0}, {0, 256, 0, 1236}, {0, 0, 0, -1},
  };
  for (const ShadeCase& c : cases) {
    EXPECT_EQ(DotShadeIndex(c.nx, c.ny, c.nz), c.index) << c.nx << "," << c.ny << "," << c.nz;
  }
}

TEST(DotShadeIndexTest, EveryNormalOfLength256StaysInTheTable) {
  for (int a = 0; a < 64; ++a) {
    for (int b = 0; b < 64; ++b) {
      const double th = a * 0.1, ph = b * 0.05;
      const auto nx = int32_t(256 * std::cos(th) * std::cos(ph));
      const auto ny = int32_t(256 * std::sin(th) * std::cos(ph));
      const auto nz = int32_t(256 * std::sin(ph));
      const int32_t k = DotShadeIndex(nx, ny, nz);
      EXPECT_GE(k, -1);
      EXPECT_LE(k, 2000);
    }
  }
}

TEST_F(DotShadeTest, ShadeReadsTheLoadedTableAndZeroCosineIsBlack) {
  DotShadeSetUp();
  EXPECT_EQ(DotShade(0, 0, -256), uint8_t(1943));
  EXPECT_EQ(DotShade(0, 0, 256), 57);
  // Entry 1000 holds 232, yet a normal at right angles to the light is black.
  EXPECT_EQ(DotShade(8, 8, 4), 0);
  DotShadeTearDown();
  EXPECT_EQ(runtime::Mark(), mark_);
}

struct DotCase {
  int16_t x, y;
  bool drawn;
};

TEST_F(DotShadeTest, CornersOutsideColumn319AndRow199AreNotDrawn) {
  DotShadeSetUp();
  const uint16_t seg = DotShadeFrameSegment();
  uint8_t* frame = machine::SegBase(seg);
  const DotCase cases[] = {{318, 198, true}, {0, 0, true},    {160, 100, true},
                           {319, 5, false},  {5, 199, false}, {-1, 5, false},
                           {5, -1, false},   {320, 0, false}, {-32768, 0, false}};
  for (const DotCase& c : cases) {
    std::memset(frame, 0, 64000);
    PlotCorner(c.x, c.y, 77, seg);
    const auto lit = std::count(frame, frame + 64000, uint8_t(77));
    EXPECT_EQ(lit, c.drawn ? 1 : 0) << c.x << "," << c.y;
    if (c.drawn) {
      EXPECT_EQ(frame[c.y * 320 + c.x], 77);
    }
  }
  DotShadeTearDown();
}

TEST_F(DotShadeTest, PaletteIsTheBlueRampWithColourZeroBlack) {
  DotShadeSetUp();
  const machine::VgaState& vga = machine::State().vga;
  auto rgb = [&](int i) { return std::vector<int>{vga.dac[i][0], vga.dac[i][1], vga.dac[i][2]}; };
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  EXPECT_EQ(rgb(0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(rgb(1), (std::vector<int>{0, 0, 3}));
  EXPECT_EQ(rgb(3), (std::vector<int>{0, 0, 9}));
  EXPECT_EQ(rgb(4), (std::vector<int>{0, 0, 8}));
  EXPECT_EQ(rgb(64), (std::vector<int>{15, 4, 32}));
  EXPECT_EQ(rgb(128), (std::vector<int>{31, 16, 45}));
  EXPECT_EQ(rgb(255), (std::vector<int>{62, 63, 63}));
  for (int i = 5; i <= 255; ++i) {
    EXPECT_EQ(vga.dac[i][0], (i >> 2) - 1) << i;
    EXPECT_GE(vga.dac[i][1], vga.dac[i - 1][1]) << i;
    EXPECT_GE(vga.dac[i][2], vga.dac[i - 1][2]) << i;
  }
  DotShadeTearDown();
}

// Where the ring's vertices land with the angles (ax, ay, az): screen
// offsets, after the part's projection and centring.
std::vector<Vec3> Projected(uint16_t ax, uint16_t ay, uint16_t az) {
  std::vector<Vec3> w(128);
  RotateVectors(DotShadeMesh.vertices, w.data(), 128, ax, ay, az);
  ProjectVectors(w.data(), 128, 8, 800);
  TranslateVectors(w.data(), 128, 160, 100, 0);
  return w;
}

TEST_F(DotShadeTest, FirstFrameHoldsOneDotPerVertexOnBlack) {
  DotShadeSetUp();
  DotShadeDrawFrame();
  const uint8_t* frame = machine::SegBase(DotShadeFrameSegment());
  std::vector<Vec3> normals(128);
  std::vector<uint8_t> bytes = objects_test::ReadFile(dir_.path + "/DOTSHADE.NOR");
  ASSERT_EQ(bytes.size(), 1536u);
  std::memcpy(normals.data(), bytes.data(), 1536);
  // The first frame comes before the first tick: the angles are all 0.
  const std::vector<Vec3> w = Projected(0, 0, 0);
  // Seen edge-on, front and back vertices share pixels: the last corner
  // drawn, in face order, owns each.
  std::map<int, uint8_t> spots;
  for (const Face& f : DotShadeMesh.faces) {
    for (int32_t c : {f.A, f.B, f.C}) {
      const Vec3& p = w[size_t(c - 1)];
      const Vec3& n = normals[size_t(c - 1)];
      spots[p.Y * 320 + p.X] = DotShade(n.X, n.Y, n.Z);
    }
  }
  for (const auto& [at, colour] : spots) EXPECT_EQ(frame[at], colour) << "offset " << at;
  for (int i = 0; i < 64000; ++i) {
    if (frame[i] != 0) {
      ASSERT_TRUE(spots.count(i)) << "stray dot at " << i;
    }
  }
  DotShadeTearDown();
}

TEST_F(DotShadeTest, LaterFramesKeepTheFadingTrail) {
  DotShadeSetUp();
  DotShadeDrawFrame();
  const uint8_t* frame = machine::SegBase(DotShadeFrameSegment());
  std::vector<uint8_t> first(frame, frame + 64000);
  DotShadeDrawFrame();
  // Nothing clears the frame: the smoothed first dots leave lit pixels
  // beyond the 128 spots of any one frame.
  const auto lit = std::count_if(frame, frame + 64000, [](uint8_t c) { return c != 0; });
  EXPECT_GT(lit, 128);
  EXPECT_NE(std::vector<uint8_t>(frame, frame + 64000), first);
  DotShadeTearDown();
}

TEST_F(DotShadeTest, RingStaysInsideTheSmoothedWindowAtEveryTick) {
  InitSinCos(10);
  // The tick starts every angle at 0 and steps them by 1, 3 and 5 together:
  // 1024 ticks give every set of angles the part can see.
  for (uint32_t n = 0; n < 1024; ++n) {
    const std::vector<Vec3> w =
        Projected(uint16_t(n & 1023), uint16_t(3 * n & 1023), uint16_t(5 * n & 1023));
    for (const Vec3& p : w) {
      ASSERT_GE(p.X, 78) << "tick " << n;
      ASSERT_LE(p.X, 242) << "tick " << n;
      ASSERT_GE(p.Y, 18) << "tick " << n;
      ASSERT_LE(p.Y, 182) << "tick " << n;
    }
  }
}

TEST(DotShadePartTest, StartedAtOrder14DrawsOneFrameAndUndoesItsSetUp) {
  objects_test::BootMachine(objects_test::TestConfig(14, 0));
  const machine::FarPtr mark = runtime::Mark();
  DotShadePart();
  EXPECT_EQ(PartFrames, 1u);
  EXPECT_EQ(runtime::Mark(), mark);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

TEST(DotShadePartTest, RunsUntilOrder14) {
  objects_test::BootMachine(objects_test::TestConfig(13, 60));
  DotShadePart();
  EXPECT_GT(PartFrames, 1u);
  EXPECT_EQ(machine::HostPtr({machine::kBiosDataSeg, machine::kMusicOrderOfs})[0], 14);
}

TEST(DotShadePartTest, MissingFilesEndWithRunTimeError2) {
  for (const char* name : {"DOTSHADE.NOR", "DOTSHADE.ANG"}) {
    objects_test::ScratchDir dir;
    dir.CopyData({name});
    const runtime::ChildRun r = runtime::RunInChild([&] {
      objects_test::BootMachine(objects_test::TestConfig(14, 0), dir.path);
      DotShadePart();
    });
    EXPECT_EQ(r.exit_code, 2) << name;
    EXPECT_EQ(r.out.rfind("Runtime error 002 at ", 0), 0u) << name << ": " << r.out;
  }
}

}  // namespace
