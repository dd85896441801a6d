// Internals of the raster and sort routines that tests look at: the clipped
// polygons of the two clippers and the nesting depth of the last depth sort.
#pragma once
#include <cstdint>

namespace render3d::textured {
// A vertex of the textured clipper: screen column and row, texture column
// and row.
struct ClipVertex {
  int16_t X, Y, U, V;
};
}  // namespace render3d::textured

namespace render3d::gouraud {
// A vertex of the Gouraud clipper: screen column and row, colour index.
struct ClipVertex {
  int16_t X, Y, C;
};
}  // namespace render3d::gouraud

namespace render3d::detail {

// The polygon the four clip stages leave of a triangle (in out[0..n-1]);
// returns n (at most 8).
uint16_t ClipTexturedPolygon(const textured::ClipVertex (&tri)[3], textured::ClipVertex (&out)[8]);
uint16_t ClipGouraudPolygon(const gouraud::ClipVertex (&tri)[3], gouraud::ClipVertex (&out)[8]);

// The deepest nesting of QuickSortDepth in the last SortByDepth (1 for a
// single call).
uint16_t LastSortNesting();

}  // namespace render3d::detail
