// Affine texture-mapped triangle filler. Every vertex is on screen (the
// clipper sees to that). Edge X positions are unsigned 10.6, texture
// coordinates 8.8, all in 16 bits; only the long-edge point at the middle
// row is computed wider.
#include <cstring>

#include "machine/memory.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"
#include "render3d/span_store.h"

using fixed::Div16Short;
using fixed::Shl16;
using fixed::Sub16;
using fixed::Wrap16;

const uint8_t* ActiveTexture = nullptr;

namespace {

struct TexVertex {
  int16_t X, Y, U, V;
};

// One side of the triangle: its 10.6 position and, on the side that carries
// them, the 8.8 texture coordinates, each with its per-row step.
struct Edge {
  uint16_t x, u, v;
  int16_t sx, su, sv;
};

// r(d*256): a texture-coordinate difference as 8.8, reduced to 16 bits.
inline int16_t Frac88(int16_t d) {
  return Shl16(d, 8);
}

// The rows of the edge from p down to q plus one: its steps' divisor.
inline int16_t EdgeRows(const TexVertex& p, const TexVertex& q) {
  return Wrap16(int32_t(q.Y) - p.Y + 1);
}

// The edge from p down to q as a right side: its position and X step only
// (the right side carries no texture coordinates, so their divisions are
// left out).
Edge RightEdgeFrom(const TexVertex& p, const TexVertex& q) {
  Edge e{};
  e.x = uint16_t(Shl16(p.X, 6));
  e.sx = Div16Short(Shl16(Sub16(q.X, p.X), 6), EdgeRows(p, q));
  return e;
}

// The edge from p down to q as a left side, with its texture coordinates.
Edge EdgeFrom(const TexVertex& p, const TexVertex& q) {
  const int16_t rows = EdgeRows(p, q);
  Edge e = RightEdgeFrom(p, q);
  e.u = uint16_t(Frac88(p.U));
  e.v = uint16_t(Frac88(p.V));
  e.su = Div16Short(Frac88(Sub16(q.U, p.U)), rows);
  e.sv = Div16Short(Frac88(Sub16(q.V, p.V)), rows);
  return e;
}

inline void Advance(Edge& e) {
  e.x = uint16_t(e.x + e.sx);
  e.u = uint16_t(e.u + e.su);
  e.v = uint16_t(e.v + e.sv);
}

inline void StepBack(Edge& e) {
  e.x = uint16_t(e.x - e.sx);
  e.u = uint16_t(e.u - e.su);
  e.v = uint16_t(e.v - e.sv);
}

// Eight texel indices side by side: lane k for pixel i + k. The lanes are
// unsigned 16-bit, so U and V wrap as the 16-bit accumulators do.
using Lanes8 = uint16_t __attribute__((vector_size(16)));

// What every span of one triangle shares: the frame, the texture and the
// span steps, also as lane offsets k*step and the eight-pixel stride.
struct SpanSetup {
  uint8_t* frame;
  const uint8_t* tex;
  uint16_t du, dv;
  Lanes8 ku, kv, u8, v8;
};

SpanSetup MakeSpanSetup(uint8_t* frame, const uint8_t* tex, int16_t du, int16_t dv) {
  SpanSetup s;
  s.frame = frame;
  s.tex = tex;
  s.du = uint16_t(du);
  s.dv = uint16_t(dv);
  for (int k = 0; k < 8; ++k) {
    s.ku[k] = uint16_t(k * s.du);
    s.kv[k] = uint16_t(k * s.dv);
  }
  s.u8 = Lanes8{} + uint16_t(8 * s.du);
  s.v8 = Lanes8{} + uint16_t(8 * s.dv);
  return s;
}

// The texels of eight pixels, pixel k in byte k.
inline uint64_t Texels8(const uint8_t* tex, Lanes8 uu, Lanes8 vv) {
  const Lanes8 texel = (vv & 0xFF00) | (uu >> 8);
  uint64_t w = 0;
  for (int k = 0; k < 8; ++k) w |= uint64_t(tex[texel[k]]) << (8 * k);
  return w;
}

// n pixels (n >= 1) from d on, eight at a time: pixel i is the texel at V's
// integer byte over U's, of u + i*du and v + i*dv (mod 65536). The last group
// of one to eight is merged into the bytes there, so a short span costs one
// group and no loop; the bytes after the span are written back unchanged, so
// up to 7 bytes past it must lie in the frame's segment.
inline void SpanTexels(uint8_t* d, int32_t n, const SpanSetup& s, uint16_t u, uint16_t v) {
  Lanes8 uu = (Lanes8{} + u) + s.ku, vv = (Lanes8{} + v) + s.kv;
  for (; n > 8; n -= 8, d += 8) {
    const uint64_t w = Texels8(s.tex, uu, vv);
    std::memcpy(d, &w, 8);
    uu += s.u8;
    vv += s.v8;
  }
  render3d::StoreLastGroup(d, n, Texels8(s.tex, uu, vv));
}

// Span of row y from column L shr 6 to R shr 6, starting at the left edge's
// texture coordinates as they are. The texel index is V's integer byte over
// U's integer byte.
inline void Span(const SpanSetup& s, int16_t y, uint16_t L, uint16_t R, uint16_t u, uint16_t v) {
  const uint16_t xs = uint16_t(L >> 6), xe = uint16_t(R >> 6);
  const int16_t n = Wrap16(int32_t(xe) - xs + 1);
  if (n <= 0) return;
  const uint16_t o = uint16_t(uint32_t(uint16_t(y)) * 320u + xs);
  if (uint32_t(o) + uint32_t(n) + 7u <= 0x10000u) {
    SpanTexels(s.frame + o, n, s, u, v);
    return;
  }
  // The offset wraps within the segment, as a 16-bit offset register does.
  for (int16_t i = 0; i < n; ++i) {
    s.frame[uint16_t(o + i)] = s.tex[(v & 0xFF00u) | (u >> 8)];
    u = uint16_t(u + s.du);
    v = uint16_t(v + s.dv);
  }
}

void Half(const SpanSetup& s, int16_t y0, int16_t y1, Edge& left_edge, uint16_t& right_x,
          int16_t sright) {
  // The edges stay in registers across the rows: a store of a pixel could
  // otherwise be taken to change them.
  Edge left = left_edge;
  uint16_t right = right_x;
  for (int32_t y = y0; y <= y1; ++y) {
    Span(s, int16_t(y), left.x, right, left.u, left.v);
    Advance(left);
    right = uint16_t(right + sright);
  }
  left_edge = left;
  right_x = right;
}

void SortByRow(const TexVertex (&vx)[3], TexVertex& top, TexVertex& mid, TexVertex& bot) {
  // On equal rows vertex 2 is taken as the upper one; vertex 3 becomes the
  // middle vertex whenever it shares a row with one of the others.
  const TexVertex& a = vx[0].Y < vx[1].Y ? vx[0] : vx[1];
  const TexVertex& b = vx[0].Y < vx[1].Y ? vx[1] : vx[0];
  if (vx[2].Y < a.Y) {
    top = vx[2], mid = a, bot = b;
  } else if (vx[2].Y > b.Y) {
    top = a, mid = b, bot = vx[2];
  } else {
    top = a, mid = vx[2], bot = b;
  }
}

}  // namespace

void FillTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                          int16_t v1, int16_t u1, int16_t v2, int16_t u2, int16_t v3, int16_t u3,
                          uint16_t seg) {
  const TexVertex vx[3] = {{x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3}};
  // Called only with on-screen vertices. Departure: a call with a vertex off
  // screen, which could write outside the frame, draws nothing.
  for (const TexVertex& p : vx) {
    if (p.X < 0 || p.X > 319 || p.Y < 0 || p.Y > 199) return;
  }
  TexVertex top, mid, bot;
  SortByRow(vx, top, mid, bot);
  if (bot.Y == top.Y) return;
  uint8_t* const frame = machine::SegBase(seg);

  // Long-edge point at the middle row, through the 8.8 fraction t (the
  // dividend is at most 199*256, the divisor a row count of 1..199).
  const int32_t t =
      int32_t(fixed::QuotientShort(uint32_t(mid.Y - top.Y) * 256u, uint32_t(bot.Y - top.Y)));
  const int16_t xl = Wrap16(top.X + fixed::Sar32(fixed::Mul32(Sub16(bot.X, top.X), t), 8));
  const int16_t vl = Wrap16(top.V + fixed::Sar32(fixed::Mul32(Sub16(bot.V, top.V), t), 8));
  const int16_t ul = Wrap16(top.U + fixed::Sar32(fixed::Mul32(Sub16(bot.U, top.U), t), 8));

  if (mid.X < xl) {
    // Middle-left: the left side bends at Mid and carries the texture.
    const int16_t w = Wrap16(int32_t(xl) - mid.X + 1);
    const SpanSetup s = MakeSpanSetup(frame, ActiveTexture, Div16Short(Frac88(Sub16(ul, mid.U)), w),
                                      Div16Short(Frac88(Sub16(vl, mid.V)), w));
    const Edge longEdge = RightEdgeFrom(top, bot);
    Edge left = EdgeFrom(top, mid);
    uint16_t right = longEdge.x;
    Half(s, top.Y, mid.Y, left, right, longEdge.sx);
    right = uint16_t(right - longEdge.sx);
    left = EdgeFrom(mid, bot);
    Half(s, mid.Y, bot.Y, left, right, longEdge.sx);
  } else {
    // Middle-right: the long edge is the left side and carries the texture.
    const int16_t w = Wrap16(int32_t(mid.X) - xl + 1);
    const SpanSetup s = MakeSpanSetup(frame, ActiveTexture, Div16Short(Frac88(Sub16(mid.U, ul)), w),
                                      Div16Short(Frac88(Sub16(mid.V, vl)), w));
    Edge left = EdgeFrom(top, bot);
    const Edge upperRight = RightEdgeFrom(top, mid);
    uint16_t right = upperRight.x;
    Half(s, top.Y, mid.Y, left, right, upperRight.sx);
    StepBack(left);
    const Edge lowerRight = RightEdgeFrom(mid, bot);
    right = lowerRight.x;
    Half(s, mid.Y, bot.Y, left, right, lowerRight.sx);
  }
}
