// Random triangles, on screen and far off it, through both clipped fillers:
// nothing may be written outside the 64000 bytes of the frame, and every
// pixel written must lie in the triangle's bounding box cut to the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "machine/config.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "render3d/detail.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"

namespace {

using fixed::Wrap16;

// The textured filler written the plain way, a pixel and a division at a
// time, into a 65536-byte copy of the segment.
struct PlainVertex {
  // Whole pixels and whole texels in 16 bits; the fractions appear only once a value is multiplied
  // by 64 or 256.
  int16_t x, y, u, v;
};

int16_t W16(int32_t x) {
  return Wrap16(x);
}

// L and R are 10.6 columns, u and v 8.8 texture coordinates at the left end. The offset o is 16
// bits and wraps from 65535 to 0, so f must hold 65536 bytes, not just the 64000 of the frame.
void PlainSpan(std::vector<uint8_t>& f, const uint8_t* tex, int32_t y, uint16_t L, uint16_t R,
               uint16_t u, uint16_t v, int16_t du, int16_t dv) {
  // Both end columns are drawn: L = 640 and R = 831 are columns 10 and 12, so n = 3. With R left
  // of L the count is zero or negative and the loop writes nothing.
  const int16_t n = W16(int32_t(R >> 6) - int32_t(L >> 6) + 1);
  uint16_t o = uint16_t(y * 320 + (L >> 6));
  for (int16_t i = 0; i < n; ++i) {
    f[o] = tex[(v & 0xFF00) | (u >> 8)];
    u = uint16_t(u + du);
    v = uint16_t(v + dv);
    o = uint16_t(o + 1);
  }
}

// Sorts the vertices by row, finds where the long edge (top to bot) crosses the middle row, and
// from that tells whether mid is on the left or the right. Then it walks the upper and the lower
// half a row at a time. Only the left side carries texture coordinates; across a row they change
// by du and dv, constant over the triangle.
void PlainFill(std::vector<uint8_t>& f, const uint8_t* tex, PlainVertex a, PlainVertex b,
               PlainVertex c) {
  PlainVertex top, mid, bot;
  // The order on equal rows matters, since it decides which edges are stepped and so how they
  // round: with a.y == b.y, b counts as the upper one, and c becomes mid when it shares a row with
  // either.
  const PlainVertex& lo = a.y < b.y ? a : b;
  const PlainVertex& hi = a.y < b.y ? b : a;
  if (c.y < lo.y) {
    top = c, mid = lo, bot = hi;
  } else if (c.y > hi.y) {
    top = lo, mid = hi, bot = c;
  } else {
    top = lo, mid = c, bot = hi;
  }
  // A flat triangle draws nothing here, and the division below needs a nonzero height.
  if (bot.y == top.y) return;
  // t is an 8.8 fraction, cut down before it is used. With rows 10, 40 and 110, t = 30 * 256 / 100
  // = 76; a long edge 50 columns wide then gives 3800 >> 8 = 14, where the exact answer is 15.
  const int32_t t = (mid.y - top.y) * 256 / (bot.y - top.y);
  const int16_t xl = W16(top.x + ((W16(bot.x - top.x) * t) >> 8));
  const int16_t vl = W16(top.v + ((W16(bot.v - top.v) * t) >> 8));
  const int16_t ul = W16(top.u + ((W16(bot.u - top.u) * t) >> 8));
  // The 8.8 difference keeps only 16 bits, so one of 128 or more changes sign: 200 * 256 = 51200
  // becomes -14336. The filler wraps alike, and the comparison depends on it.
  auto frac = [](int32_t d) { return W16(W16(d) * 256); };
  // The divisor is the row difference plus one, so it is never zero for q on or below p. An edge
  // 100 columns wide and 9 rows high steps 6400 / 10 = 640, ten columns a row.
  auto sx = [](PlainVertex p, PlainVertex q) {
    return W16(W16(W16(q.x - p.x) * 64) / W16(q.y - p.y + 1));
  };
  auto sv = [&](PlainVertex p, PlainVertex q) { return W16(frac(q.v - p.v) / W16(q.y - p.y + 1)); };
  auto su = [&](PlainVertex p, PlainVertex q) { return W16(frac(q.u - p.u) / W16(q.y - p.y + 1)); };
  const bool left = mid.x < xl;
  // The plus one keeps the width at 1 or more, also when mid lies exactly on the long edge, a case
  // that counts as middle-right.
  const int16_t w = left ? W16(xl - mid.x + 1) : W16(mid.x - xl + 1);
  // The gradients run from left to right, so the subtraction turns round with the side mid is on.
  const int16_t dv = W16((left ? frac(vl - mid.v) : frac(mid.v - vl)) / w);
  const int16_t du = W16((left ? frac(ul - mid.u) : frac(mid.u - ul)) / w);
  uint16_t L = uint16_t(top.x * 64), R = L, LV = uint16_t(frac(top.v)), LU = uint16_t(frac(top.u));
  const PlainVertex& lside = left ? mid : bot;  // where the upper left side runs to
  const int16_t lsx = sx(top, lside), lsv = sv(top, lside), lsu = su(top, lside);
  const int16_t rsx = left ? sx(top, bot) : sx(top, mid);
  // The upper half includes row mid.y, and the edges are stepped once more after it.
  for (int32_t y = top.y; y <= mid.y; ++y) {
    PlainSpan(f, tex, y, L, R, LU, LV, du, dv);
    L = uint16_t(L + lsx), LV = uint16_t(LV + lsv), LU = uint16_t(LU + lsu);
    R = uint16_t(R + rsx);
  }
  int16_t lsx2 = lsx, lsv2 = lsv, lsu2 = lsu, rsx2 = rsx;
  // The lower half starts again on row mid.y. The side that bends restarts exactly at mid, while
  // the long edge runs on and only has its surplus step taken back.
  if (left) {
    R = uint16_t(R - rsx);
    L = uint16_t(mid.x * 64), LV = uint16_t(frac(mid.v)), LU = uint16_t(frac(mid.u));
    lsx2 = sx(mid, bot), lsv2 = sv(mid, bot), lsu2 = su(mid, bot);
  } else {
    L = uint16_t(L - lsx), LV = uint16_t(LV - lsv), LU = uint16_t(LU - lsu);
    R = uint16_t(mid.x * 64);
    rsx2 = sx(mid, bot);
  }
  for (int32_t y = mid.y; y <= bot.y; ++y) {
    PlainSpan(f, tex, y, L, R, LU, LV, du, dv);
    L = uint16_t(L + lsx2), LV = uint16_t(LV + lsv2), LU = uint16_t(LU + lsu2);
    R = uint16_t(R + rsx2);
  }
}

// The Gouraud filler the plain way: a colour step a pixel, divisions as
// written.
struct PlainGVertex {
  int16_t x, y, c;
};

// Built like PlainFill, with three differences: the long-edge point is divided out directly
// instead of through an 8.8 fraction, equal rows of a and b make a the upper one, and a flat
// triangle is still drawn.
void PlainGouraud(std::vector<uint8_t>& f, PlainGVertex a, PlainGVertex b, PlainGVertex c) {
  PlainGVertex top, mid, bot;
  const PlainGVertex& lo = a.y > b.y ? b : a;
  const PlainGVertex& hi = a.y > b.y ? a : b;
  if (c.y < lo.y) {
    top = c, mid = lo, bot = hi;
  } else if (c.y <= hi.y) {
    top = lo, mid = c, bot = hi;
  } else {
    top = lo, mid = hi, bot = c;
  }
  const int16_t h = W16(bot.y - top.y);
  // These values stand when all three rows are equal. Then mid counts as right, dc is 0, and the
  // single row gets top's pixel, extended to mid if mid is not left of top.
  int16_t xl = mid.x, cl = mid.c;
  if (h != 0) {
    xl = W16(top.x + (mid.y - top.y) * (bot.x - top.x) / h);
    cl = W16(top.c + (mid.y - top.y) * W16(bot.c - top.c) / h);
  }
  auto sx = [](PlainGVertex p, PlainGVertex q) {
    return W16(W16(W16(q.x - p.x) * 64) / W16(q.y - p.y + 1));
  };
  auto sc = [](PlainGVertex p, PlainGVertex q) {
    return W16(W16(W16(q.c - p.c) * 256) / W16(q.y - p.y + 1));
  };
  const bool left = mid.x < xl;
  const int16_t dc = left ? W16(W16(W16(cl - mid.c) * 256) / W16(xl - mid.x + 1))
                          : W16(W16(W16(mid.c - cl) * 256) / W16(mid.x - xl + 1));
  // Same column and wrap rules as PlainSpan; col is an 8.8 colour whose high byte is the pixel.
  auto span = [&](int32_t y, uint16_t L, uint16_t R, uint16_t col) {
    const int16_t n = W16(int32_t(R >> 6) - int32_t(L >> 6) + 1);
    uint16_t o = uint16_t(y * 320 + (L >> 6));
    for (int16_t i = 0; i < n; ++i, o = uint16_t(o + 1), col = uint16_t(col + dc)) {
      f[o] = uint8_t(col >> 8);
    }
  };
  uint16_t L = uint16_t(top.x * 64), R = L, C = uint16_t(W16(top.c * 256));
  const PlainGVertex& lside = left ? mid : bot;
  const int16_t lsx = sx(top, lside), lsc = sc(top, lside);
  const int16_t rsx = left ? sx(top, bot) : sx(top, mid);
  for (int32_t y = top.y; y <= mid.y; ++y) {
    span(y, L, R, C);
    L = uint16_t(L + lsx), C = uint16_t(C + lsc), R = uint16_t(R + rsx);
  }
  int16_t lsx2 = lsx, lsc2 = lsc, rsx2 = rsx;
  // As in PlainFill, the bending side restarts at mid and the long edge goes back one row.
  if (left) {
    R = uint16_t(R - rsx);
    L = uint16_t(mid.x * 64), C = uint16_t(W16(mid.c * 256));
    lsx2 = sx(mid, bot), lsc2 = sc(mid, bot);
  } else {
    L = uint16_t(L - lsx), C = uint16_t(C - lsc);
    R = uint16_t(mid.x * 64);
    rsx2 = sx(mid, bot);
  }
  for (int32_t y = mid.y; y <= bot.y; ++y) {
    span(y, L, R, C);
    L = uint16_t(L + lsx2), C = uint16_t(C + lsc2), R = uint16_t(R + rsx2);
  }
}

constexpr uint16_t kSeg = 0x2000;
// Bytes watched on each side of the 65536-byte segment, so that a write just before or after it
// shows as well.
constexpr uint32_t kGuard = 4096;

// Corners are inclusive.
struct Box {
  int x0, y0, x1, y1;
};

// The attributes in a serve as U or as the Gouraud colour, those in b as V.
struct Tri {
  int16_t x[3], y[3], a[3], b[3];
  // A triangle wholly off one side gives an empty box, for instance x0 = 330 and x1 = 319, so that
  // no pixel at all passes Check.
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
  // Start of the watched range, which begins kGuard bytes before the segment.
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
      // Negative in the leading guard bytes, 64000 or more past the frame; neither has a column
      // and row to test.
      const int64_t ofs = int64_t(k) - kGuard;
      EXPECT_TRUE(ofs >= 0 && ofs < 64000) << what << ": write at offset " << ofs;
      if (ofs < 0 || ofs >= 64000) return written;
      const int x = int(ofs % 320), y = int(ofs / 320);
      EXPECT_TRUE(x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1)
          << what << ": pixel (" << x << ", " << y << ") outside the box (" << box.x0 << ", "
          << box.y0 << ")-(" << box.x1 << ", " << box.y1 << ") of " << Describe(t);
      // One bad pixel is enough; going on would repeat the message for thousands more.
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
        // For columns this gives -400 to 719.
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

  // A fixed seed makes a failure repeatable. Each test has its own fixture object, so it starts
  // from this seed whatever ran before it.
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

// On-screen triangles of every size, from a pixel or two to the whole screen,
// on a frame of random bytes and the earlier triangles: each filler leaves the
// segment as its plain form does, byte for byte.
TEST_F(RasterProperty, FillersEqualThePlainForms) {
  // Refilled from the segment before each draw, so both forms start from the same bytes.
  std::vector<uint8_t> want(65536);
  uint8_t* seg = machine::SegBase(kSeg);
  for (uint32_t k = 0; k < 65536; ++k) seg[k] = uint8_t(rng_());  // what draws accumulate on
  for (int n = 0; n < 60000 && !HasFailure(); ++n) {
    // Five sizes against two alternating fillers: over ten rounds each filler meets each size
    // once.
    const int size = std::array<int, 5>{3, 12, 40, 120, 320}[n % 5];
    const int cx = int(rng_() % 320), cy = int(rng_() % 200);
    PlainVertex p[3];
    for (PlainVertex& q : p) {
      // The clamp is needed because FillTexturedTriangle draws nothing with a vertex off screen,
      // while the plain form has no such check.
      q.x = int16_t(std::clamp(cx + int(rng_() % uint32_t(size)) - size / 2, 0, 319));
      q.y = int16_t(std::clamp(cy + int(rng_() % uint32_t(size)) - size / 2, 0, 199));
      // Mostly 0..255, as the parts pass them; now and then any 16-bit value.
      q.u = int16_t(rng_() % 8 ? rng_() % 256 : uint16_t(rng_()));
      q.v = int16_t(rng_() % 8 ? rng_() % 256 : uint16_t(rng_()));
    }
    want.assign(seg, seg + 65536);
    if (n % 2 == 0) {
      ActiveTexture = tex_.data();
      // The filler takes v before u, unlike DrawTexturedTriangle, and reads the texture from
      // ActiveTexture.
      FillTexturedTriangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[0].v, p[0].u, p[1].v,
                           p[1].u, p[2].v, p[2].u, kSeg);
      PlainFill(want, tex_.data(), p[0], p[1], p[2]);
    } else {
      FillGouraudTriangle(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[0].u, p[1].u, p[2].u,
                          kSeg);
      PlainGouraud(want, {p[0].x, p[0].y, p[0].u}, {p[1].x, p[1].y, p[1].u},
                   {p[2].x, p[2].y, p[2].u});
    }
    // The whole segment is compared, so the bytes the fillers read and write back after a span
    // must come out unchanged too.
    ASSERT_EQ(0, std::memcmp(seg, want.data(), 65536))
        << (n % 2 ? "gouraud " : "textured ")
        << Describe({{p[0].x, p[1].x, p[2].x}, {p[0].y, p[1].y, p[2].y}, {}, {}});
  }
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
    // Counts a triangle once, whichever background showed it.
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
    // Three vertices, and at most one more for each of the four screen edges.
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
