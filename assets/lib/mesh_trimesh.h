// A working triangle mesh of the generators (0-based, double precision), the
// polygonisation of an implicit surface into one, and the clean-up steps that
// keep it a manifold.
#pragma once
#include <array>
#include <functional>
#include <vector>

#include "assets/lib/mesh.h"

namespace assets {

struct TriMesh {
  std::vector<P3> v;
  std::vector<std::array<int, 3>> f;  // wound so that (B - A) x (C - A) points out
};

// The surface where `field` is 0 (negative inside), sampled on a grid of
// cubes of side `cell` over the box lo..hi and cut into triangles by marching
// tetrahedra (six to a cube around its main diagonal, so that neighbouring
// cubes agree on their shared faces and the result is a closed manifold).
TriMesh Polygonise(const std::function<double(const P3&)>& field, P3 lo, P3 hi, double cell);

// Drops the faces for which `drop` holds and the vertices no face uses.
void DropFaces(TriMesh& m, const std::function<bool(const std::array<int, 3>&)>& drop);
// Drops faces around vertices where two sheets meet at one point, until there
// is none, then keeps only the largest edge-connected piece.
void MakeManifold(TriMesh& m);

// Evens out the rims of the openings: each boundary vertex moves halfway to
// the middle of its two neighbours along the rim, `rounds` times, which takes
// out the steps that cutting along grid cells leaves.
void SmoothRims(TriMesh& m, int rounds);

struct MeshCounts {
  int vertices, faces, edges, boundaryEdges, boundaryLoops, components;
  int Genus() const;  // from the Euler characteristic, for one component
};
MeshCounts Count(const TriMesh& m);

}  // namespace assets
