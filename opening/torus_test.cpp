// The torus part on the machine: its shade function, stored palette, the
// three drawing modes and the music's switches between them, the torus's
// reach on screen over every tick, and whole runs of the part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "assets/opening_meshes.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "machine/video_memory.h"
#include "objects/part_frame.h"
#include "objects/testkit.h"
#include "opening/parts.h"
#include "opening/torus_part.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"
#include "runtime/testing.h"

namespace {

struct ShadeCase {
  int32_t nx, ny, nz;
  int32_t index;
};

TEST(TorusShadeIndexTest, CosinesScaledBy4Over425PickTheirEntries) {
  const ShadeCase cases[] = {
      {0, 0, -256, 1941}, {0, 0, 256, 59},      {256, 0, 0, 1000}, {0, -256, 0, 1000},
      {0, 0, -1, 1941},   {0, 181, -181, 1666}, {0, 0, 0, 1000},   {3, 4, 0, 1000},
  };
  for (const ShadeCase& c : cases) {
    EXPECT_EQ(TorusShadeIndex(c.nx, c.ny, c.nz), c.index) << c.nx << "," << c.ny << "," << c.nz;
  }
}

// A shade table of one value throughout.
std::vector<uint8_t> FlatTable(uint8_t v) {
  return std::vector<uint8_t>(2001, v);
}

class TorusTest : public ::testing::Test {
 protected:
  void Boot(const std::vector<uint8_t>& table, uint16_t order = 21) {
    dir_.CopyData({"TORUS5X.ANG"});
    dir_.Write("TORUS5X.ANG", table);
    objects_test::BootMachine(objects_test::TestConfig(order, 0), dir_.path);
    mark_ = runtime::Mark();
  }
  // The colours of one frame drawn in the given mode, and how often each.
  std::vector<int> FrameColours(uint8_t mode) {
    SetTorusDrawingMode(mode);
    TorusDrawFrame();
    const uint8_t* frame = machine::SegBase(TorusFrameSegment());
    std::vector<int> count(256, 0);
    for (int i = 0; i < 64000; ++i) ++count[frame[i]];
    return count;
  }
  objects_test::ScratchDir dir_;
  machine::FarPtr mark_;
};

TEST_F(TorusTest, SetUpLoadsTheStoredPaletteInMode13h) {
  Boot(FlatTable(200));
  TorusSetUp();
  EXPECT_EQ(TorusDrawingMode(), 3);
  const machine::VgaState& vga = machine::State().vga;
  EXPECT_EQ(vga.bios_mode, 0x13);
  EXPECT_EQ(std::memcmp(vga.dac, TorusPalette, 768), 0);
  TorusTearDown();
  EXPECT_EQ(runtime::Mark(), mark_);
}

TEST_F(TorusTest, ModeThreeDrawsOddFacesRedAndEvenFacesBlue) {
  Boot(FlatTable(200));
  TorusSetUp();
  const std::vector<int> c = FrameColours(3);
  // Equal corner colours fill flat: 200 on odd faces, 120 on even ones.
  EXPECT_GT(c[200], 3000);
  EXPECT_GT(c[120], 3000);
  EXPECT_EQ(c[0] + c[200] + c[120], 64000);
  TorusTearDown();
}

TEST_F(TorusTest, ShadesBelow170AreRaisedTo170) {
  Boot(FlatTable(100));
  TorusSetUp();
  const std::vector<int> c = FrameColours(3);
  EXPECT_GT(c[170], 3000);
  EXPECT_GT(c[90], 3000);
  EXPECT_EQ(c[0] + c[170] + c[90], 64000);
  TorusTearDown();
}

TEST_F(TorusTest, LatticeModesDrawOnlyOddFacesBlueAndModeTwoShowsTheBackFaces) {
  Boot(FlatTable(255));
  TorusSetUp();
  const std::vector<int> all = FrameColours(3);
  const std::vector<int> front = FrameColours(1);
  const std::vector<int> both = FrameColours(2);
  EXPECT_EQ(front[0] + front[175], 64000);
  EXPECT_EQ(both[0] + both[175], 64000);
  // The lattice leaves gaps where the even faces were; in mode 2 the inside
  // of the torus fills some of them.
  EXPECT_LT(front[175], 64000 - all[0]);
  EXPECT_GT(front[175], (64000 - all[0]) / 3);
  EXPECT_GT(both[175], front[175]);
  TorusTearDown();
}

TEST_F(TorusTest, OrdersSwitchTheModeAfterTheFrameAndEndAt26) {
  Boot(FlatTable(200));
  TorusSetUp();
  struct Step {
    uint16_t order;
    uint8_t mode;
    bool done;
  };
  const Step steps[] = {{21, 3, false}, {22, 1, false}, {23, 1, false},
                        {24, 2, false}, {25, 2, false}, {26, 2, true}};
  for (const Step& s : steps) {
    TorusDrawFrame();
    objects_test::SetMusicBytes(s.order, 0);
    EXPECT_EQ(TorusEndFrame(), s.done) << "order " << s.order;
    EXPECT_EQ(TorusDrawingMode(), s.mode) << "order " << s.order;
  }
  TorusTearDown();
}

TEST_F(TorusTest, Order24WithoutOrder22StillSwitchesToModeTwo) {
  Boot(FlatTable(200));
  TorusSetUp();
  TorusDrawFrame();
  objects_test::SetMusicBytes(24, 0);
  EXPECT_FALSE(TorusEndFrame());
  EXPECT_EQ(TorusDrawingMode(), 2);
  TorusTearDown();
}

TEST_F(TorusTest, TorusStaysBetweenColumns45And275AtEveryTick) {
  Boot(FlatTable(200));
  InitSinCos(10);
  std::vector<Vec3> w(256);
  int lowest = 0, highest = 199;
  // The angles start at 0 and step by 5, 7 and 7 together: 1024 ticks give
  // every set the part can see.
  for (uint32_t n = 0; n < 1024; ++n) {
    RotateVectors(TorusMesh.vertices, w.data(), 256, uint16_t(5 * n & 1023), uint16_t(7 * n & 1023),
                  uint16_t(7 * n & 1023));
    ProjectVectors(w.data(), 256, 8, 300);
    TranslateVectors(w.data(), 256, 160, 100, 0);
    for (const Vec3& p : w) {
      ASSERT_GE(p.X, 45) << "tick " << n;
      ASSERT_LE(p.X, 275) << "tick " << n;
      lowest = std::min(lowest, int(p.Y));
      highest = std::max(highest, int(p.Y));
    }
  }
  // It reaches past the top and bottom rows, by about 15 rows at most.
  EXPECT_LT(lowest, 0);
  EXPECT_GE(lowest, -20);
  EXPECT_GT(highest, 199);
  EXPECT_LE(highest, 219);
}

TEST_F(TorusTest, FacesTurnedToTheViewerPassTheWindingTest) {
  Boot(FlatTable(200));
  InitSinCos(10);
  std::vector<Vec3> w(256);
  RotateVectors(TorusMesh.vertices, w.data(), 256, 0, 0, 0);
  ProjectVectors(w.data(), 256, 8, 300);
  TranslateVectors(w.data(), 256, 160, 100, 0);
  int checked = 0;
  for (const Face& f : TorusMesh.faces) {
    const Vec3 &a = TorusMesh.vertices[f.A - 1], &b = TorusMesh.vertices[f.B - 1],
               &c = TorusMesh.vertices[f.C - 1];
    // The outward normal's Z, (B - A) x (C - A); the viewer looks along +Z.
    const double ux = b.X - a.X, uy = b.Y - a.Y, vx = c.X - a.X, vy = c.Y - a.Y;
    const double uz = b.Z - a.Z, vz = c.Z - a.Z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    if (std::abs(nz) < 0.5 * std::sqrt(nx * nx + ny * ny + nz * nz)) continue;
    const Vec3 &pa = w[size_t(f.A - 1)], &pb = w[size_t(f.B - 1)], &pc = w[size_t(f.C - 1)];
    const int16_t wind = TriangleWinding(int16_t(pa.X), int16_t(pa.Y), int16_t(pb.X), int16_t(pb.Y),
                                         int16_t(pc.X), int16_t(pc.Y));
    EXPECT_EQ(wind <= 0, nz < 0) << f.A << "," << f.B << "," << f.C;
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(TorusPartTest, StartedAtOrder26DrawsOneFrameAndUndoesItsSetUp) {
  objects_test::BootMachine(objects_test::TestConfig(26, 0));
  const machine::FarPtr mark = runtime::Mark();
  TorusPart();
  EXPECT_EQ(PartFrames, 1u);
  EXPECT_EQ(runtime::Mark(), mark);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
  // The last frame stays on screen: the torus in red and blue.
  int red = 0, blue = 0;
  for (uint16_t off = 0; off < 64000; ++off) {
    const uint8_t c = machine::VideoRead8(0xA000, off);
    red += c >= 170;
    blue += c >= 90 && c < 170;
  }
  EXPECT_GT(red, 3000);
  EXPECT_GT(blue, 3000);
}

TEST(TorusPartTest, MissingFilesEndWithRunTimeError2) {
  for (const char* name : {"TORUS5X.NOR", "TORUS5X.ANG"}) {
    objects_test::ScratchDir dir;
    dir.CopyData({name});
    const runtime::ChildRun r = runtime::RunInChild([&] {
      objects_test::BootMachine(objects_test::TestConfig(26, 0), dir.path);
      TorusPart();
    });
    EXPECT_EQ(r.exit_code, 2) << name;
    EXPECT_EQ(r.out.rfind("Runtime error 002 at ", 0), 0u) << name << ": " << r.out;
  }
}

}  // namespace
