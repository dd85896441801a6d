// Clipped textured triangle: a triangle wholly on screen goes straight to the
// filler; any other is clipped at the four screen edges and filled as a fan.
#include "render3d/clip.h"
#include "render3d/render3d.h"

using render3d::textured::ClipVertex;

using render3d::clip::ClipTriangle;
using render3d::clip::OnScreen;

void DrawTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                          int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3,
                          uint16_t seg, const uint8_t* tex) {
  ActiveTexture = tex;
  if (OnScreen(x1, y1) && OnScreen(x2, y2) && OnScreen(x3, y3)) {
    FillTexturedTriangle(x1, y1, x2, y2, x3, y3, v1, u1, v2, u2, v3, u3, seg);
    return;
  }
  render3d::clip::List<ClipVertex> p;
  ClipTriangle(p, {{x1, y1, u1, v1}, {x2, y2, u2, v2}, {x3, y3, u3, v3}});
  for (uint16_t b = 2; b < p.n; ++b) {
    const ClipVertex &p0 = p.v[0], &pa = p.v[b - 1], &pb = p.v[b];
    FillTexturedTriangle(p0.X, p0.Y, pa.X, pa.Y, pb.X, pb.Y, p0.V, p0.U, pa.V, pa.U, pb.V, pb.U,
                         seg);
  }
}

namespace render3d::detail {
uint16_t ClipTexturedPolygon(const textured::ClipVertex (&tri)[3], textured::ClipVertex (&out)[8]) {
  clip::List<ClipVertex> p;
  ClipTriangle(p, tri);
  for (uint16_t k = 0; k < p.n; ++k) out[k] = p.v[k];
  return p.n;
}
}  // namespace render3d::detail
