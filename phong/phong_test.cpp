// PHONG's part on the machine: its display settings, its first frame, what
// the 400-line display shows, and whole runs of the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "assets/builtin.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/scanout.h"
#include "machine/state.h"
#include "objects/part_frame.h"
#include "objects/testkit.h"
#include "phong/phong_part.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

// Each test starts from a freshly booted machine at order 53, row 0, well short of the part's end
// order 62. The caption must be placed before any frame is drawn, because PhongDrawFrame copies it
// from CaptionSegment; in the program PhongMain does this.
class PhongPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig(53, 0));
    LoadCaption();
  }
};

// Searches onward from the position the previous call left, so a chain of calls proves the writes
// came in that order, with others allowed between. A match leaves from on the matching event, and
// a miss leaves it at the end, so later searches fail too.
bool HasOut8(const std::vector<machine::PortEvent>& t, size_t& from, uint16_t port, uint8_t v) {
  for (; from < t.size(); ++from) {
    if (t[from].kind == machine::PortEvent::kOut8 && t[from].port == port && t[from].value == v) {
      return true;
    }
  }
  return false;
}

TEST_F(PhongPartTest, DisplayIsMode13hWithScanDoublingOffAnd480LineSync) {
  machine::SetPortTrace(true);
  PhongSetUp();
  const std::vector<machine::PortEvent> trace = machine::TakePortTrace();
  size_t at = 0;
  // Port 0x3D4 selects CRTC register 9 and 0x3D5 then writes it: zero means one scan line per
  // memory row. In 0x3C2 the two top bits of 0xE3 choose the 480-line sync polarity.
  EXPECT_TRUE(HasOut8(trace, at, 0x3D4, 0x09));
  EXPECT_TRUE(HasOut8(trace, at, 0x3D5, 0x00));
  EXPECT_TRUE(HasOut8(trace, at, 0x3C2, 0xE3));
  const machine::VgaState& vga = machine::State().vga;
  // SetUpDisplay sets mode 0x12 first; the later 0x13 is the one that must remain.
  EXPECT_EQ(vga.bios_mode, 0x13);
  EXPECT_EQ(vga.crtc[0x09], 0x00);
  EXPECT_EQ(vga.misc_output, 0xE3);
  // The caption's colours stand; the light values 1..63 show the skull's blues.
  EXPECT_EQ(std::vector<uint8_t>(vga.dac[160], vga.dac[160] + 3), (std::vector<uint8_t>{63, 63, 63}));
  EXPECT_EQ(std::vector<uint8_t>(vga.dac[162], vga.dac[162] + 3), (std::vector<uint8_t>{0, 11, 11}));
  EXPECT_EQ(std::vector<uint8_t>(vga.dac[1], vga.dac[1] + 3), (std::vector<uint8_t>{0, 0, 12}));
  // Register 63 is 13 steps along the 14-entry ramp 50..63: 32 * 13 / 14 is about 29.7 and 32 + 16
  // * 13 / 14 about 46.9, hence 30, 30, 47 and not the ramp's end colour 32, 32, 48.
  EXPECT_EQ(std::vector<uint8_t>(vga.dac[63], vga.dac[63] + 3), (std::vector<uint8_t>{30, 30, 47}));
  PhongTearDown();
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
}

TEST_F(PhongPartTest, FirstFrameIsUnrotatedUnderTheCaption) {
  const machine::FarPtr mark = runtime::Mark();
  PhongSetUp();
  PhongDrawFrame();
  const uint8_t* frame = machine::SegBase(PhongFrameSegment());
  // The caption covers columns 0..92 of rows 0..79, every frame.
  for (int y = 0; y < 80; ++y) {
    // Zero bytes are compared too, since CopyCaption overwrites the object without treating any
    // colour as transparent.
    ASSERT_EQ(std::memcmp(frame + y * 320, CaptionData.pixels + y * 320, 93), 0) << "row " << y;
  }
  // Unrotated and without projection, vertex (X, Y, Z) lies at (180 + X, 100 + Y).
  int min_x = 319, max_x = 0, min_y = 199, max_y = 0;
  // The raw mesh can serve as the bound only while all three angles are still the zeros PhongSetUp
  // gave them.
  for (const Vec3& v : PhongMesh.vertices) {
    min_x = std::min(min_x, 180 + v.X), max_x = std::max(max_x, 180 + v.X);
    min_y = std::min(min_y, 100 + v.Y), max_y = std::max(max_y, 100 + v.Y);
  }
  int lit = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (frame[y * 320 + x] == 0 || (y < 80 && x < 93)) continue;
      ++lit;
      ASSERT_GE(x, min_x);
      ASSERT_LE(x, max_x);
      // The mesh may reach above or below the screen, so the row bounds are cut to 0..199.
      ASSERT_GE(y, std::max(min_y, 0));
      ASSERT_LE(y, std::min(max_y, 199));
    }
  }
  // Without this count an empty frame would pass the loops above.
  EXPECT_GT(lit, 5000);
  PhongTearDown();
  // The part releases to the mark it took on entry, so the heap top must be back where it was
  // before the set-up.
  EXPECT_EQ(runtime::Mark(), mark);
}

TEST_F(PhongPartTest, The200RowsFillTheUpperHalfOf400Lines) {
  PhongSetUp();
  PhongDrawFrame();
  // PhongDrawFrame fills only the frame buffer; the display shows nothing of it until this copy.
  CopyBufferToScreen(PhongFrameSegment());
  static machine::Picture pic;
  machine::Scanout(pic);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 400);
  const uint8_t* frame = machine::SegBase(PhongFrameSegment());
  const machine::VgaState& vga = machine::State().vga;
  // With doubling off, picture line y is memory row y, so the same index serves both sides. The
  // steps of 7 and 5 sample the frame instead of checking every pixel.
  for (int y = 0; y < 200; y += 7) {
    for (int x = 0; x < 320; x += 5) {
      const uint8_t c = frame[y * 320 + x];
      const uint8_t* rgb = &pic.rgb[(y * 320 + x) * 3];
      // Scales a 6-bit DAC value to 8 bits with rounding: 63 gives 16096 / 63 = 255, and 32 gives
      // 8191 / 63 = 130.
      ASSERT_EQ(rgb[0], (vga.dac[c][0] * 255 + 31) / 63) << x << "," << y;
      ASSERT_EQ(rgb[2], (vga.dac[c][2] * 255 + 31) / 63) << x << "," << y;
    }
  }
  PhongTearDown();
}

TEST_F(PhongPartTest, StartedAtItsEndOrderDrawsOneFrame) {
  // Boots again to replace the fixture's start position, then places the caption on the new
  // machine. PhongPart draws before it asks EndFrame, so one frame is the least it can show.
  objects_test::BootMachine(objects_test::TestConfig(62, 0));
  LoadCaption();
  PhongPart();
  EXPECT_EQ(PartFrames, 1u);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

// Whole runs of the program, on a machine file the test inspects afterwards.
objects_test::MachineRun RunPhong(const std::string& dir, const std::string& song_start) {
  return objects_test::RunOnMachine(PHONG_EXE, dir, song_start, 4);
}

bool Has(const std::vector<std::string>& lines, const std::string& what) {
  return std::any_of(lines.begin(), lines.end(),
                     [&](const std::string& l) { return l.find(what) != std::string::npos; });
}

// 65536 is the timer chip's default divisor, about 18.2 Hz, which a 60 Hz timer would have
// changed. A normal run gets it back through StopTimer; the runs with a missing file end before
// StartTimer, the last step of the set-up.
void ExpectTimerUntouched() {
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

TEST(PhongProgramTest, RunsToOrder62AndEndsInTextMode) {
  objects_test::ScratchDir dir;
  dir.CopyData();
  const objects_test::MachineRun r = RunPhong(dir.path, "61:56");
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Has(r.trace, "size=320x400"));
  // The program ends right after its mode set, before another retrace: the
  // machine it leaves shows the text screen.
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
  static machine::Picture pic;
  machine::Scanout(pic);
  // VGA text is 80 columns of 9 pixels by 25 rows of 16.
  EXPECT_EQ(pic.width, 720);
  EXPECT_EQ(pic.height, 400);
  ExpectTimerUntouched();
}

TEST(PhongProgramTest, MissingNormalsEndsWithRunTimeError2InTextMode) {
  objects_test::ScratchDir dir;
  dir.CopyData({"PHONGB03.NOR"});
  // The normals are loaded before SetUpDisplay, so this failure comes while the machine is still
  // in text mode.
  const objects_test::MachineRun r = RunPhong(dir.path, "53:0");
  EXPECT_EQ(r.exit_code, 2);
  // A search limited to position 0 can match only at the start of the output.
  EXPECT_TRUE(r.out.rfind("Runtime error 002 at ", 0) == 0) << r.out;
  EXPECT_EQ(r.out.substr(r.out.size() - 3), ".\r\n");
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
  ExpectTimerUntouched();
}

TEST(PhongProgramTest, MissingSinTableEndsWithRunTimeError2InGraphics) {
  objects_test::ScratchDir dir;
  dir.CopyData({"TABLE.SIN"});
  // The sine table is loaded after SetUpDisplay, so the error leaves mode 13h and the changed sync
  // polarity in place.
  const objects_test::MachineRun r = RunPhong(dir.path, "53:0");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(r.out.rfind("Runtime error 002 at ", 0) == 0) << r.out;
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
  EXPECT_EQ(machine::State().vga.misc_output, 0xE3);
  ExpectTimerUntouched();
}

}  // namespace
