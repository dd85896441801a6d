// Simplification of a working mesh by edge collapses in the order of their
// quadric error, keeping its topology (genus, boundary loops, one piece).
#pragma once
#include "assets/lib/mesh_trimesh.h"

namespace assets {

// Collapses edges until the mesh has exactly `vertices` vertices and
// `boundaryEdges` boundary edges: a collapse of an inner edge removes one
// vertex and two faces, a collapse of a boundary edge one vertex, one face and
// one boundary edge. False when no valid collapse is left before that.
// `importance` (when given) weighs the error of a face by where it lies, so
// that detailed regions keep more of the vertices.
bool Simplify(TriMesh& m, int vertices, int boundaryEdges,
              const std::function<double(const P3&)>& importance = nullptr);

}  // namespace assets
