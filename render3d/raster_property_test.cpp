// Random triangles, on screen and far off it, through both clipped fillers:
// nothing may be written outside the 64000 bytes of the frame, and every
// pixel written must lie in the triangle's bounding box cut to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "machine/config.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "render3d/detail.h"
#include "render3d/render3d.h"

namespace {

constexpr uint16_t kSeg = 0x2000;
constexpr uint32_t kGuard = 4096;

struct Box {
  int x0, y0, x1, y1;
};

struct Tri {
  int16_t x[3], y[3], a[3], b[3];
  Box Clipped() const {
    return {std::max(0, int(*std::min_element(x, x + 3))),
            std::max(0, int(*std::min_element(y, y + 3))),
            std::min(319, int(*std::max_element(x, x + 3))),
            std::min(199, int(*std::max_element(y, y + 3)))};
  }
};

class RasterProperty : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::BootForTest(machine::Config{});
    tex_.resize(65536);
    for (uint8_t& t : tex_) t = uint8_t(1 + rng_() % 255);  // never the background 0
  }
  uint8_t* Lo() { return machine::SegBase(kSeg) - kGuard; }
  uint32_t Span() const { return 65536 + 2 * kGuard; }
  void Fill(uint8_t bg) { std::memset(Lo(), bg, Span()); }

  // Checks every byte that differs from bg; returns the number written.
  int Check(const Tri& t, uint8_t bg, const char* what) {
    const Box box = t.Clipped();
    const uint8_t* lo = Lo();
    int written = 0;
    for (uint32_t k = 0; k < Span(); ++k) {
      if (lo[k] == bg) continue;
      ++written;
      const int64_t ofs = int64_t(k) - kGuard;
      EXPECT_TRUE(ofs >= 0 && ofs < 64000) << what << ": write at offset " << ofs;
      if (ofs < 0 || ofs >= 64000) return written;
      const int x = int(ofs % 320), y = int(ofs / 320);
      EXPECT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1)
          << what << ": pixel (" << x << ", " << y << ") outside the box (" << box.x0 << ", "
          << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ") of " << Describe(t);
      if (::testing::Test::HasFailure()) return written;
    }
    return written;
  }
  static std::string Describe(const Tri& t) {
    std::string s;
    for (int k = 0; k < 3; ++k) {
      s += "(" + std::to_string(t.x[k]) + "," + std::to_string(t.y[k]) + ") ";
    }
    return s;
  }

  int16_t Coord(int range, int lo, int hi) {
    switch (range) {
      case 0:  // on screen, edges included
        return int16_t(lo + int(rng_() % uint32_t(hi - lo + 1)));
      case 1:  // a little beyond the screen
        return int16_t(lo - 400 + int(rng_() % uint32_t(hi - lo + 801)));
      default:  // far off
        return int16_t(int(rng_() % 60001) - 30000);
    }
  }
  Tri Random() {
    Tri t;
    const int range = int(rng_() % 3);
    for (int k = 0; k < 3; ++k) {
      // Mix the ranges within one triangle now and then.
      const int r = rng_() % 4 == 0 ? int(rng_() % 3) : range;
      t.x[k] = Coord(r, 0, 319);
      t.y[k] = Coord(r, 0, 199);
      t.a[k] = int16_t(uint16_t(rng_()));
      t.b[k] = int16_t(uint16_t(rng_()));
    }
    return t;
  }

  std::mt19937 rng_{20240611};
  std::vector<uint8_t> tex_;
};

TEST_F(RasterProperty, TexturedTrianglesStayInTheirClippedBox) {
  int drawn = 0;
  for (int n = 0; n < 4000 && !HasFailure(); ++n) {
    const Tri t = Random();
    Fill(0);
    DrawTexturedTriangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.a[0], t.b[0], t.a[1],
                         t.b[1], t.a[2], t.b[2], kSeg, tex_.data());
    drawn += Check(t, 0, "textured") > 0;
  }
  EXPECT_GT(drawn, 1000);  // the test exercised real fills
}

TEST_F(RasterProperty, GouraudTrianglesStayInTheirClippedBox) {
  int drawn = 0;
  for (int n = 0; n < 3000 && !HasFailure(); ++n) {
    const Tri t = Random();
    int written = 0;
    // Two backgrounds, so that a colour equal to one of them still shows.
    for (const uint8_t bg : {uint8_t(0), uint8_t(0xFF)}) {
      Fill(bg);
      DrawGouraudTriangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], t.a[0], t.a[1], t.a[2],
                          kSeg);
      written += Check(t, bg, "gouraud");
    }
    drawn += written > 0;
  }
  EXPECT_GT(drawn, 800);
}

TEST_F(RasterProperty, ClippedPolygonsAreOnScreenAndWithinTheLists) {
  for (int n = 0; n < 20000; ++n) {
    const Tri t = Random();
    render3d::textured::ClipVertex tin[3], tout[8];
    render3d::gouraud::ClipVertex gin[3], gout[8];
    for (int k = 0; k < 3; ++k) {
      tin[k] = {t.x[k], t.y[k], t.a[k], t.b[k]};
      gin[k] = {t.x[k], t.y[k], t.a[k]};
    }
    const uint16_t nt = render3d::detail::ClipTexturedPolygon(tin, tout);
    const uint16_t ng = render3d::detail::ClipGouraudPolygon(gin, gout);
    ASSERT_LE(nt, 7) << Describe(t);
    ASSERT_EQ(nt, ng) << Describe(t);
    for (uint16_t k = 0; k < nt; ++k) {
      ASSERT_TRUE(tout[k].X >= 0 && tout[k].X <= 319 && tout[k].Y >= 0 && tout[k].Y <= 199)
          << Describe(t);
      ASSERT_EQ(tout[k].X, gout[k].X);
      ASSERT_EQ(tout[k].Y, gout[k].Y);
      ASSERT_EQ(tout[k].U, gout[k].C);  // the same cut rule for every attribute
    }
  }
}

}  // namespace
