// The parts on the machine, one at a time, and the pieces of them that are
// worth checking alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "assets/builtin.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "objects/part_frame.h"
#include "objects/pcx.h"
#include "objects/shared/part_routines.h"
#include "objects/testkit.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Records are three words each. Vertices take records 1 to 703 and faces records 703 to 1945, so
// the last face lies at record index 1944; checking it pins the end of the data.
TEST(UnpackSkullMeshTest, RecordsLessAThousand) {
  std::vector<Vec3> v(703);
  std::vector<Face> f(1243);
  UnpackSkullMesh(v.data(), f.data());
  EXPECT_EQ(v[0].X, int32_t(SkullMesh[0]) - 1000);
  EXPECT_EQ(v[0].Y, int32_t(SkullMesh[1]) - 1000);
  EXPECT_EQ(v[0].Z, int32_t(SkullMesh[2]) - 1000);
  // Record 703 is read as vertex 703 and as face 1.
  EXPECT_EQ((std::vector<int32_t>{v[702].X, v[702].Y, v[702].Z}), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ((std::vector<int32_t>{f[0].A, f[0].B, f[0].C}), (std::vector<int32_t>{3, 2, 1}));
  const uint16_t* last = &SkullMesh[1944 * 3];
  EXPECT_EQ(f[1242].C, int32_t(last[2]) - 1000);
}

TEST(UnpackSkullMeshTest, WordsBelowAThousandComeOutNegative) {
  std::vector<Vec3> v(703);
  std::vector<Face> f(1243);
  UnpackSkullMesh(v.data(), f.data());
  bool negative = false;
  // Stops before vertex 703, whose record also serves as a face. A word of 900, for instance, must
  // come out as -100 and not wrap to a large positive number.
  for (int i = 0; i < 702; ++i) negative = negative || v[i].X < 0;
  EXPECT_TRUE(negative);
}

Bytes TestPicture() {
  Bytes pic(64000);
  for (int y = 0; y < 200; ++y) {
    // Steps of 3 per column and 7 per row make a wrong stride visible: column 7 of row 5 holds 56,
    // but reading at 5 * 256 + 7 would land in row 4 and give 49.
    for (int x = 0; x < 320; ++x) pic[y * 320 + x] = uint8_t(x * 3 + y * 7);
  }
  return pic;
}

TEST(BuildTextureFromPictureTest, LastRowRepeatsAndRightColumnsAreUnused) {
  const Bytes pic = TestPicture();
  Bytes tex(65536, 0);
  BuildTextureFromPicture(pic.data(), tex.data());
  EXPECT_EQ(tex[5 * 256 + 7], pic[5 * 320 + 7]);
  EXPECT_EQ(tex[199 * 256 + 255], pic[199 * 320 + 255]);
  for (int y = 200; y < 256; ++y) {
    // Steps of 17 reach both column 0 and column 255.
    for (int x = 0; x < 256; x += 17) ASSERT_EQ(tex[y * 256 + x], pic[199 * 320 + x]);
  }
  EXPECT_EQ(tex[10 * 256 + 255], pic[10 * 320 + 255]);
}

TEST(BuildShadedTextureTest, ProductsModulo256) {
  Bytes pic(64000, 0);
  std::vector<int16_t> sin_buf(256, 0);
  sin_buf[1] = sin_buf[2] = 256;  // light 63 at (1, 1), (1, 2), (2, 1)
  sin_buf[230] = 128;             // light 15 with column 2
  pic[1 * 320 + 1] = 3;
  pic[1 * 320 + 2] = 5;
  pic[2 * 320 + 1] = 200;
  pic[199 * 320 + 2] = 9;
  pic[3 * 320 + 3] = 77;  // under light 0
  // With this filler, the 0 expected at (3, 3) shows that the texel was written and not left
  // alone.
  Bytes tex(65536, 0xEE);
  BuildShadedTexture(pic.data(), sin_buf.data(), tex.data());
  EXPECT_EQ(tex[1 * 256 + 1], 189);
  // 5 * 63 = 315, which leaves 59 modulo 256; the 189 above still fits a byte.
  EXPECT_EQ(tex[1 * 256 + 2], 59);
  EXPECT_EQ(tex[2 * 256 + 1], (200 * 63) % 256);
  EXPECT_EQ(tex[3 * 256 + 3], 0);
  // Row 230 is shaded from picture row 199.
  EXPECT_EQ(tex[230 * 256 + 2], (9 * LightValue(128, 256)) % 256);
  // With this light the texel in row 230 is 9 * 31 = 279, which leaves 23.
  EXPECT_EQ(LightValue(128, 256), 31);
}

TEST(PointLogoTest, ColourWrapsWithDepth) {
  struct Case {
    int32_t z;
    uint8_t colour;
  };
  // The expected colours follow 80 + 2 * |z| modulo 256: 87 gives 254, 88 gives 256 and so 0, and
  // 108 gives 296 and so 40.
  const Case cases[] = {{0, 80}, {87, 254}, {88, 0}, {-88, 0}, {108, 40}, {-108, 40}};
  for (const Case& c : cases) EXPECT_EQ(PointLogoColour(c.z), c.colour) << c.z;
}

TEST(PointLogoTest, NegativeRowsAndColumnsAreMirrored) {
  EXPECT_EQ(PointLogoOffset(100, -2), 2 * 320 + 100);
  EXPECT_EQ(PointLogoOffset(-5, 3), 3 * 320 + 5);
  EXPECT_EQ(PointLogoOffset(319, 199), 63999);
  // The offset keeps 16 bits.
  EXPECT_EQ(PointLogoOffset(0, 205), uint16_t(205 * 320));
}

TEST(PointLogoTest, PlotsOverwriteInOrderAndStayInTheFrame) {
  objects_test::BootMachine(objects_test::TestConfig());
  const uint16_t seg = AllocFrameBuffer();
  uint8_t* frame = machine::SegBase(seg);
  std::memset(frame, 0, 64016 - 16);
  // Allocated after the frame buffer to catch a write beyond its end.
  uint8_t* above = runtime::As<uint8_t>(runtime::GetMem(256));
  std::memset(above, 0xDD, 256);
  // The first two points share offset 740, because row -2 is mirrored to row 2. The second has
  // colour 0, so an 80 left there would mean the wrong order. The last point's 65600 wraps to 64,
  // inside the frame.
  const Vec3 work[] = {{100, -2, 0}, {100, 2, 88}, {7, 7, 10}, {0, 205, 0}};
  PlotLogoPoints(work, 4, seg);
  EXPECT_EQ(frame[2 * 320 + 100], 0);  // the second point overwrote the first
  EXPECT_EQ(frame[7 * 320 + 7], 100);
  EXPECT_EQ(Bytes(above, above + 256), Bytes(256, 0xDD));  // offset 65600 wraps past the frame
}

TEST(PointLogoTest, StillLogoCoversItsRectangle) {
  objects_test::BootMachine(objects_test::TestConfig());
  InitSinCos(10);
  std::vector<Vec3> points(2304), work(2304);
  UnpackLogoPoints(points.data());
  RotateVectors(points.data(), work.data(), 2304, 0, 0, 0);
  ProjectVectors(work.data(), 2304, 8, 320);
  TranslateVectors(work.data(), 2304, 160, 90, 0);
  std::set<uint16_t> pixels;
  int min_x = 999, max_x = -999, min_y = 999, max_y = -999;
  for (const Vec3& w : work) {
    EXPECT_EQ(PointLogoColour(w.Z), 80);
    pixels.insert(PointLogoOffset(w.X, w.Y));
    min_x = std::min(min_x, int(w.X)), max_x = std::max(max_x, int(w.X));
    min_y = std::min(min_y, int(w.Y)), max_y = std::max(max_y, int(w.Y));
  }
  EXPECT_EQ(min_x, 76);
  EXPECT_EQ(max_x, 234);
  EXPECT_EQ(min_y, 70);
  EXPECT_EQ(max_y, 90);
  // Fewer than the 2304 points, since 825 of them land on a pixel that another point already has.
  EXPECT_EQ(pixels.size(), 1479u);
}

// A part run on a fresh machine whose song starts at the given position.
struct PartRun {
  uint32_t frames;
  bool heap_back;
  bool timer_back;
  uint8_t bios_mode;
};

PartRun RunPart(void (*part)(), uint16_t order, uint16_t row = 0, uint32_t factor_milli = 1000) {
  machine::Config cfg = objects_test::TestConfig(order, row);
  cfg.song_factor_milli = factor_milli;
  objects_test::BootMachine(cfg);
  objects_test::SetMusicBytes(order, row);
  // The heap and the vector are noted after booting and before the part runs, so the comparison
  // covers the part alone. The machine stays up on return, and callers may still read its state.
  const machine::FarPtr mark = runtime::Mark();
  const uint32_t avail = runtime::MemAvail();
  const machine::FarPtr vector = machine::GetIntVec(0x1C);
  part();
  PartRun r{};
  r.frames = PartFrames;
  r.heap_back = runtime::Mark() == mark && runtime::MemAvail() == avail;
  r.timer_back = machine::GetIntVec(0x1C) == vector && machine::State().pit.reload == 65536;
  r.bios_mode = machine::State().vga.bios_mode;
  return r;
}

struct PartCase {
  const char* name;
  void (*part)();
  uint16_t end_order;
};
const PartCase kParts[] = {{"skull", SkullPart, 35},
                           {"storus", StorusPart, 39},
                           {"thing", ThingPart, 44},
                           {"envmap", EnvMapPart, 49},
                           {"pointlogo", PointLogoPart, 53}};

TEST(PartFrameTest, StartedAtItsEndOrderDrawsOneFrameAndUndoesEverything) {
  for (const PartCase& c : kParts) {
    const PartRun r = RunPart(c.part, c.end_order);
    EXPECT_EQ(r.frames, 1u) << c.name;
    EXPECT_TRUE(r.heap_back) << c.name;
    EXPECT_TRUE(r.timer_back) << c.name;
    // Point logo, the last part, returns to text mode 3; the others leave the 320x200 graphics
    // mode on.
    EXPECT_EQ(r.bios_mode, c.part == PointLogoPart ? 3 : 0x13) << c.name;
  }
}

TEST(PartFrameTest, RunsUntilTheMusicReachesItsEndOrder) {
  for (const PartCase& c : kParts) {
    // Late in the order before the end, with the song sped up.
    const PartRun r = RunPart(c.part, uint16_t(c.end_order - 1), 56, 4000);
    // From row 56 only 8 of the order's 64 rows remain, and that still has to be time for more
    // than one frame.
    EXPECT_GT(r.frames, 1u) << c.name;
    EXPECT_TRUE(r.heap_back) << c.name;
    EXPECT_TRUE(r.timer_back) << c.name;
    EXPECT_EQ(machine::ReadSharedByte({machine::kBiosDataSeg, machine::kMusicOrderOfs}),
              c.end_order)
        << c.name;
  }
}

TEST(PartFrameTest, PartsInARowEachGiveTheHeapBack) {
  machine::Config cfg = objects_test::TestConfig(34, 60);
  cfg.song_factor_milli = 20000;
  objects_test::BootMachine(cfg);
  // Taken once for all five parts, which share one machine without another boot, so memory kept by
  // a part shows at that part's own check.
  const machine::FarPtr mark = runtime::Mark();
  uint16_t previous_end = 34;
  for (const PartCase& c : kParts) {
    // The song runs on between parts, so the order may be past the previous end but not before it.
    EXPECT_GE(machine::ReadSharedByte({machine::kBiosDataSeg, machine::kMusicOrderOfs}),
              previous_end);
    c.part();
    EXPECT_GE(PartFrames, 1u) << c.name;
    EXPECT_EQ(runtime::Mark(), mark) << c.name;
    previous_end = c.end_order;
  }
  EXPECT_EQ(machine::State().vga.bios_mode, 3);
}

TEST(PartFrameTest, SkullHeapTooSmallIsError203BeforeAnyFrame) {
  machine::Config cfg = objects_test::TestConfig(35);
  // Program image and stack, and less than the skull's 190304 bytes of heap.
  cfg.mem_free_bytes = 200 * 1024 + 16384 + 256 + 150000;
  // A child process is needed because the run-time error ends the program.
  const runtime::ChildRun r = runtime::RunInChild([&] {
    objects_test::BootMachine(cfg);
    SkullPart();
  });
  EXPECT_EQ(r.exit_code, 203);
  // rfind with position 0 tests for a prefix, which leaves the address after it open.
  EXPECT_EQ(r.out.rfind("Runtime error 203 at ", 0), 0u) << r.out;
}

// At exit: the BIOS mode, the timer's reload and whether interrupt 1Ch is
// the BIOS's own, on standard error.
void ReportMachineAtExit() {
  // Runs inside the child, where the machine's state is at hand. Standard error keeps this line
  // apart from the part's own message in r.out.
  std::fprintf(stderr, "mode=%u reload=%u vector=%d\n", unsigned(machine::State().vga.bios_mode),
               unsigned(machine::State().pit.reload),
               machine::GetIntVec(0x1C) == machine::BiosDummyHandler() ? 1 : 0);
}

TEST(StorusFailureTest, SinTableMissingAfterTheModeSet) {
  objects_test::ScratchDir dir;
  // The names given to CopyData are the files left out of the directory.
  dir.CopyData({"TABLE.SIN"});
  const runtime::ChildRun r = runtime::RunInChild([&] {
    objects_test::BootMachine(objects_test::TestConfig(39), dir.path);
    runtime::AddExitHook(ReportMachineAtExit);
    StorusPart();
  });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "File Table.Sin not found\r\n");
  EXPECT_EQ(r.err, "mode=3 reload=65536 vector=1\n");
}

TEST(StorusFailureTest, NormalsMissingBeforeAnyGraphics) {
  objects_test::ScratchDir dir;
  dir.CopyData({"STORUS2.NOR"});
  const runtime::ChildRun r = runtime::RunInChild([&] {
    objects_test::BootMachine(objects_test::TestConfig(39), dir.path);
    runtime::AddExitHook(ReportMachineAtExit);
    StorusPart();
  });
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "File Storus2.nor not found\r\n");
  EXPECT_EQ(r.err, "mode=3 reload=65536 vector=1\n");
}

TEST(PictureFailureTest, MissingPictureKeepsThePreviousPalette) {
  // Fills PCXPalette, a global that has to outlive the second boot. The assertion below makes sure
  // the copy comes from a picture that was read.
  RunPart(StorusPart, 39);
  ASSERT_FALSE(PCXError);
  const Bytes storus(PCXPalette, PCXPalette + 768);
  objects_test::ScratchDir dir;
  dir.CopyData({"THING.PCX"});
  objects_test::BootMachine(objects_test::TestConfig(44), dir.path);
  ThingPart();
  // LoadPCX returns on the failed open before it reaches the palette, and ThingPart goes on to
  // draw its frame.
  EXPECT_TRUE(PCXError);
  EXPECT_EQ(PartFrames, 1u);
  EXPECT_EQ(Bytes(PCXPalette, PCXPalette + 768), storus);
  for (int k = 0; k < 256; ++k) {
    // The colour registers are compared too, since PCXPalette alone would not show that the part
    // loaded it into them.
    ASSERT_EQ(machine::State().vga.dac[k][0], storus[k * 3]) << k;
    ASSERT_EQ(machine::State().vga.dac[k][2], storus[k * 3 + 2]) << k;
  }
}

}  // namespace
