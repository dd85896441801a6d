// Clipped Gouraud triangle: a triangle wholly on screen goes straight to the
// filler; any other is clipped at the four screen edges, the colour index
// interpolated at every cut, and filled as a fan.
#include "render3d/clip.h"
#include "render3d/render3d.h"

using render3d::gouraud::ClipVertex;

using render3d::clip::ClipTriangle;
using render3d::clip::OnScreen;

void DrawGouraudTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t c1, int16_t c2, int16_t c3, uint16_t seg) {
  if (OnScreen(x1, y1) && OnScreen(x2, y2) && OnScreen(x3, y3)) {
    FillGouraudTriangle(x1, y1, x2, y2, x3, y3, c1, c2, c3, seg);
    return;
  }
  render3d::clip::List<ClipVertex> p;
  ClipTriangle(p, {{x1, y1, c1}, {x2, y2, c2}, {x3, y3, c3}});
  for (uint16_t b = 2; b < p.n; ++b) {
    const ClipVertex &p0 = p.v[0], &pa = p.v[b - 1], &pb = p.v[b];
    FillGouraudTriangle(p0.X, p0.Y, pa.X, pa.Y, pb.X, pb.Y, p0.C, pa.C, pb.C, seg);
  }
}

namespace render3d::detail {
uint16_t ClipGouraudPolygon(const gouraud::ClipVertex (&tri)[3], gouraud::ClipVertex (&out)[8]) {
  clip::List<ClipVertex> p;
  ClipTriangle(p, tri);
  for (uint16_t k = 0; k < p.n; ++k) out[k] = p.v[k];
  return p.n;
}
}  // namespace render3d::detail
