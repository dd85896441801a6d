// The four-stage screen clipper shared by the textured and the Gouraud
// triangle: Sutherland-Hodgman against X >= 0, X <= 319, Y >= 0, Y <= 199 in
// that order, alternating between two lists of 8 vertices.
#pragma once
#include <cstdint>

#include "render3d/detail.h"
#include "render3d/fixed.h"

namespace render3d::clip {

constexpr uint16_t kListSize = 8;

template <class V>
struct List {
  V v[kListSize];
  uint16_t n = 0;
};

// A list never takes more than its 8 slots. A triangle clipped at four
// boundaries has at most 7 vertices, so this bound is only a guard.
template <class V>
inline void Append(List<V>& l, const V& x) {
  if (l.n < kListSize) l.v[l.n++] = x;
}

// A carried attribute at the cut point, in 16 bits as the original computed
// it: 16-bit differences, the low 16 bits of the product, a truncating
// division.
inline int16_t CutAttribute(int16_t pw, int16_t cw, int16_t pc, int16_t cc, int16_t b) {
  using namespace fixed;
  return Add16(pw, Div16(Mul16(Sub16(cw, pw), Sub16(b, pc)), Sub16(cc, pc)));
}

// A carried screen coordinate at the cut point. Departure (beyond the range
// the parts stay in): computed wide, which gives
// the 16-bit result exactly while that product fits in 16 bits; beyond that
// the 16-bit product would wrap and put the cut point off the edge, maybe off
// the screen, whereas the wide quotient always lies between pw and cw, so
// every vertex that leaves the four stages is on screen.
inline int16_t CutPosition(int16_t pw, int16_t cw, int16_t pc, int16_t cc, int16_t b) {
  const int64_t q = (int64_t(cw) - pw) * (int64_t(b) - pc) / (int64_t(cc) - pc);
  return int16_t(pw + q);
}

inline textured::ClipVertex Cut(const textured::ClipVertex& p, const textured::ClipVertex& c,
                                bool onY, int16_t b) {
  textured::ClipVertex r;
  r.U = CutAttribute(p.U, c.U, onY ? p.Y : p.X, onY ? c.Y : c.X, b);
  r.V = CutAttribute(p.V, c.V, onY ? p.Y : p.X, onY ? c.Y : c.X, b);
  if (onY) {
    r.X = CutPosition(p.X, c.X, p.Y, c.Y, b);
    r.Y = b;
  } else {
    r.Y = CutPosition(p.Y, c.Y, p.X, c.X, b);
    r.X = b;
  }
  return r;
}

inline gouraud::ClipVertex Cut(const gouraud::ClipVertex& p, const gouraud::ClipVertex& c, bool onY,
                               int16_t b) {
  gouraud::ClipVertex r;
  r.C = CutAttribute(p.C, c.C, onY ? p.Y : p.X, onY ? c.Y : c.X, b);
  if (onY) {
    r.X = CutPosition(p.X, c.X, p.Y, c.Y, b);
    r.Y = b;
  } else {
    r.Y = CutPosition(p.Y, c.Y, p.X, c.X, b);
    r.X = b;
  }
  return r;
}

// One stage: keeps the part of the polygon with coordinate >= b (above) or
// <= b; a vertex on the boundary is inside. Each cut is computed from prev
// toward cur, whichever of the two is inside.
template <class V>
void Stage(const List<V>& in, List<V>& out, bool onY, int16_t b, bool above) {
  out.n = 0;
  if (in.n == 0) return;
  auto inside = [&](const V& v) {
    const int16_t c = onY ? v.Y : v.X;
    return above ? c >= b : c <= b;
  };
  const V* prev = &in.v[in.n - 1];
  bool prevIn = inside(*prev);
  for (uint16_t k = 0; k < in.n; ++k) {
    const V& cur = in.v[k];
    const bool curIn = inside(cur);
    if (prevIn != curIn) Append(out, Cut(*prev, cur, onY, b));
    if (curIn) Append(out, cur);
    prev = &cur;
    prevIn = curIn;
  }
}

// The four stages; the finished polygon ends in the first list.
template <class V>
void ClipToScreen(List<V>& first) {
  List<V> second;
  Stage(first, second, false, 0, true);
  Stage(second, first, false, 319, false);
  Stage(first, second, true, 0, true);
  Stage(second, first, true, 199, false);
}

// The trivial-accept test of both clippers: a vertex on the 320x200 screen.
inline bool OnScreen(int16_t x, int16_t y) { return x >= 0 && x <= 319 && y >= 0 && y <= 199; }

// The first list starts as the triangle's three vertices; after the four
// stages it holds the clipped polygon.
template <typename V>
void ClipTriangle(List<V>& list, const V (&tri)[3]) {
  list.v[0] = tri[0];
  list.v[1] = tri[1];
  list.v[2] = tri[2];
  list.n = 3;
  ClipToScreen(list);
}

}  // namespace render3d::clip
