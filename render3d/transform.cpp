// Rotation, translation and perspective projection of Vec3 arrays, and the
// winding test of a screen triangle. The transforms wrap at 32 bits, the
// winding test at 16 bits, as the registers they were written for did.
#include "render3d/fixed.h"
#include "render3d/render3d.h"

using fixed::Add32;
using fixed::Mul32;
using fixed::Neg32;
using fixed::Sar32;

namespace {

// (a*b + c*d) sar 8, each product and the sum kept at 32 bits.
inline int32_t Rot(int32_t a, int32_t b, int32_t c, int32_t d) {
  return Sar32(Add32(Mul32(a, b), Mul32(c, d)), 8);
}

// Four vectors side by side, lane k of each vector one array element. The
// lanes are unsigned, so products and sums wrap at 32 bits; the shift reads
// them as signed to shift arithmetically.
using U4 = uint32_t __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

inline U4 Rot4(U4 a, uint32_t b, U4 c, uint32_t d) {
  return U4(I4(a * b + c * d) >> 8);
}

// The rotation of step 2 on four vectors: the same arithmetic, lane by lane.
inline void Rotate4(const Vec3* src, Vec3* dst, const int32_t (&t)[6]) {
  const uint32_t sx = uint32_t(t[0]), cx = uint32_t(t[1]), sy = uint32_t(t[2]), cy = uint32_t(t[3]),
                 sz = uint32_t(t[4]), cz = uint32_t(t[5]);
  const U4 x = {uint32_t(src[0].X), uint32_t(src[1].X), uint32_t(src[2].X), uint32_t(src[3].X)};
  const U4 y = {uint32_t(src[0].Y), uint32_t(src[1].Y), uint32_t(src[2].Y), uint32_t(src[3].Y)};
  const U4 z = {uint32_t(src[0].Z), uint32_t(src[1].Z), uint32_t(src[2].Z), uint32_t(src[3].Z)};
  // All four sources are read before any destination is written.
  const U4 y1 = Rot4(y, cx, z, sx);
  const U4 z1 = Rot4(-y, sx, z, cx);
  const U4 x1 = Rot4(x, cy, z1, sy);
  const U4 oz = Rot4(-x, sy, z1, cy);
  const U4 ox = Rot4(x1, cz, y1, sz);
  const U4 oy = Rot4(-x1, sz, y1, cz);
  for (int l = 0; l < 4; ++l) {
    dst[l].X = int32_t(ox[l]);
    dst[l].Y = int32_t(oy[l]);
    dst[l].Z = int32_t(oz[l]);
  }
}

}  // namespace

void RotateVectors(const Vec3* src, Vec3* dst, uint16_t count, uint16_t ax, uint16_t ay,
                   uint16_t az) {
  const int32_t sx = SinTab[ax & AngleMask], cx = CosTab[ax & AngleMask];
  const int32_t sy = SinTab[ay & AngleMask], cy = CosTab[ay & AngleMask];
  const int32_t sz = SinTab[az & AngleMask], cz = CosTab[az & AngleMask];
  const int32_t t[6] = {sx, cx, sy, cy, sz, cz};
  uint32_t k = 0;
  for (; k + 4 <= count; k += 4) Rotate4(src + k, dst + k, t);
  for (; k < count; ++k) {
    // All of Src[k] is read before Dst[k] is written: Src may be Dst.
    const int32_t x = src[k].X, y = src[k].Y, z = src[k].Z;
    const int32_t y1 = Rot(y, cx, z, sx);
    const int32_t z1 = Rot(Neg32(y), sx, z, cx);
    const int32_t x1 = Rot(x, cy, z1, sy);
    dst[k].Z = Rot(Neg32(x), sy, z1, cy);
    dst[k].X = Rot(x1, cz, y1, sz);
    dst[k].Y = Rot(Neg32(x1), sz, y1, cz);
  }
}

void TranslateVectors(Vec3* v, uint16_t count, int32_t dx, int32_t dy, int32_t dz) {
  for (uint32_t k = 0; k < count; ++k) {
    v[k].X = Add32(v[k].X, dx);
    v[k].Y = Add32(v[k].Y, dy);
    v[k].Z = Add32(v[k].Z, dz);
  }
}

void ProjectVectors(Vec3* v, uint16_t count, uint8_t shift, int32_t zadd) {
  for (uint32_t k = 0; k < count; ++k) {
    const int32_t d = Add32(v[k].Z, zadd);
    if (d == 0) continue;  // the one guarded case: the point stays unprojected
    v[k].X = fixed::Div32(fixed::Shl32(v[k].X, shift), d);
    v[k].Y = fixed::Div32(fixed::Shl32(v[k].Y, shift), d);
  }
}

int16_t TriangleWinding(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3) {
  using fixed::Mul16;
  using fixed::Sub16;
  return Sub16(Mul16(Sub16(x2, x1), Sub16(y3, y1)), Mul16(Sub16(y2, y1), Sub16(x3, x1)));
}
