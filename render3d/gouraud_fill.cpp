// Gouraud-shaded triangle filler: the colour index is interpolated in 8.8
// down the left edge and across each span, edge X positions in unsigned 10.6,
// all in 16 bits but for the long-edge point at the middle row. Every vertex
// is on screen (the clipper sees to that).
#include <cstring>

#include "machine/memory.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"
#include "render3d/span_store.h"

using fixed::Div16Short;
using fixed::Shl16;
using fixed::Sub16;
using fixed::Wrap16;

namespace {

struct GVertex {
  int16_t X, Y, C;
};

// The side that carries the colour: 10.6 position and 8.8 colour with their
// per-row steps.
struct Edge {
  uint16_t x, c;
  int16_t sx, sc;
};

uint8_t* Frame = nullptr;
int16_t SpanDC = 0;

Edge EdgeFrom(const GVertex& p, const GVertex& q) {
  const int16_t rows = Wrap16(int32_t(q.Y) - p.Y + 1);
  Edge e;
  e.x = uint16_t(Shl16(p.X, 6));
  e.c = uint16_t(Shl16(p.C, 8));
  e.sx = Div16Short(Shl16(Sub16(q.X, p.X), 6), rows);
  e.sc = Div16Short(Shl16(Sub16(q.C, p.C), 8), rows);
  return e;
}

// Eight accumulators side by side: lane k holds pixel i + k's colour. Lanes
// are unsigned 16-bit, so they wrap as the 16-bit accumulator does.
using Acc8 = uint16_t __attribute__((vector_size(16)));
using Pix8 = uint8_t __attribute__((vector_size(8)));

// n pixels (n >= 1) from d on: pixel i is the high byte of c + i*dc (mod
// 65536), eight at a time. The last group of one to eight is merged into the
// bytes there, so a short span costs one group and no loop; the bytes after
// the span are written back unchanged, so up to 7 bytes past it must lie in
// the frame's segment.
inline void SpanPixels(uint8_t* d, int32_t n, uint16_t c, uint16_t dc) {
  Acc8 a;
  for (int k = 0; k < 8; ++k) a[k] = uint16_t(c + k * dc);
  const Acc8 step = Acc8{} + uint16_t(8 * dc);
  for (; n > 8; n -= 8, d += 8) {
    const Pix8 p = __builtin_convertvector(a >> 8, Pix8);
    std::memcpy(d, &p, sizeof p);
    a += step;
  }
  const Pix8 p = __builtin_convertvector(a >> 8, Pix8);
  uint64_t w;
  std::memcpy(&w, &p, 8);
  render3d::StoreLastGroup(d, n, w);
}

// Span of row y. The original wrote the odd first pixel alone and the rest
// in 16-bit pairs, left pixel in the low byte; that leaves the same bytes as
// writing them in order, which is what is done here.
void Span(int16_t y, uint16_t L, uint16_t R, uint16_t c) {
  const uint16_t xs = uint16_t(L >> 6), xe = uint16_t(R >> 6);
  const int16_t n = Wrap16(int32_t(xe) - xs + 1);
  if (n <= 0) return;
  const uint16_t o = uint16_t(uint32_t(uint16_t(y)) * 320u + xs);
  const uint16_t dc = uint16_t(SpanDC);
  if (uint32_t(o) + uint32_t(n) + 7u <= 0x10000u) {
    SpanPixels(Frame + o, n, c, dc);
    return;
  }
  // The offset wraps within the segment, as a 16-bit offset register does.
  for (int32_t i = 0; i < n; ++i) {
    Frame[uint16_t(o + i)] = uint8_t(uint16_t(c + uint32_t(i) * dc) >> 8);
  }
}

void Half(int16_t y0, int16_t y1, Edge& left, uint16_t& right, int16_t sright) {
  for (int32_t y = y0; y <= y1; ++y) {
    Span(int16_t(y), left.x, right, left.c);
    left.x = uint16_t(left.x + left.sx);
    left.c = uint16_t(left.c + left.sc);
    right = uint16_t(right + sright);
  }
}

void SortByRow(const GVertex (&vx)[3], GVertex& top, GVertex& mid, GVertex& bot) {
  // On equal rows vertex 1 stays above vertex 2; vertex 3 becomes the
  // middle vertex whenever it shares a row with one of the others.
  const bool swap = vx[0].Y > vx[1].Y;
  const GVertex& a = swap ? vx[1] : vx[0];
  const GVertex& b = swap ? vx[0] : vx[1];
  if (vx[2].Y < a.Y) {
    top = vx[2], mid = a, bot = b;
  } else if (vx[2].Y <= b.Y) {
    top = a, mid = vx[2], bot = b;
  } else {
    top = a, mid = b, bot = vx[2];
  }
}

// (dy * d) div h at 32 bits, the quotient kept in 16.
inline int16_t Along(int16_t dy, int16_t d, int16_t h) {
  return Wrap16(fixed::Div32(int32_t(dy) * d, h));
}

}  // namespace

void FillGouraudTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t c1, int16_t c2, int16_t c3, uint16_t seg) {
  const GVertex vx[3] = {{x1, y1, c1}, {x2, y2, c2}, {x3, y3, c3}};
  // Called only with on-screen vertices. Departure: a call with a vertex off
  // screen, which could write outside the frame, draws nothing.
  for (const GVertex& p : vx) {
    if (p.X < 0 || p.X > 319 || p.Y < 0 || p.Y > 199) return;
  }
  GVertex top, mid, bot;
  SortByRow(vx, top, mid, bot);
  Frame = machine::SegBase(seg);

  // Long-edge point at the middle row; a zero-height triangle takes Mid.
  const int16_t h = Sub16(bot.Y, top.Y);
  int16_t xl = mid.X, cl = mid.C;
  if (h != 0) {
    const int16_t dy = Sub16(mid.Y, top.Y);
    xl = Wrap16(top.X + Along(dy, Sub16(bot.X, top.X), h));
    cl = Wrap16(top.C + Along(dy, Sub16(bot.C, top.C), h));
  }

  const Edge longEdge = EdgeFrom(top, bot);
  if (mid.X < xl) {
    // Middle-left: the left side bends at Mid and carries the colour.
    SpanDC = Div16Short(Shl16(Sub16(cl, mid.C), 8), Wrap16(int32_t(xl) - mid.X + 1));
    Edge left = EdgeFrom(top, mid);
    uint16_t right = longEdge.x;
    Half(top.Y, mid.Y, left, right, longEdge.sx);
    right = uint16_t(right - longEdge.sx);
    left = EdgeFrom(mid, bot);
    Half(mid.Y, bot.Y, left, right, longEdge.sx);
  } else {
    // Middle-right: the long edge is the left side and carries the colour.
    SpanDC = Div16Short(Shl16(Sub16(mid.C, cl), 8), Wrap16(int32_t(mid.X) - xl + 1));
    Edge left = longEdge;
    const Edge upperRight = EdgeFrom(top, mid);
    uint16_t right = upperRight.x;
    Half(top.Y, mid.Y, left, right, upperRight.sx);
    left.x = uint16_t(left.x - left.sx);
    left.c = uint16_t(left.c - left.sc);
    const Edge lowerRight = EdgeFrom(mid, bot);
    right = lowerRight.x;
    Half(mid.Y, bot.Y, left, right, lowerRight.sx);
  }
}
