// Checks of a triangle mesh's topology and orientation, used by the
// generators (a mesh that breaks one stops the build) and by the tests.
#pragma once
#include <string>
#include <vector>

#include "render3d/types.h"

namespace assets {

struct Topology {
  int badFaces = 0;        // a corner out of 1..vertexCount, or a repeated corner
  int unusedVertices = 0;  // among 1..vertexCount
  int edges = 0;           // undirected edges
  int boundaryEdges = 0;   // used by one face
  int badEdges = 0;        // used twice the same way, or by more than two faces
  int components = 0;      // connected through shared edges
  // Closed: every edge used by exactly two faces, once in each direction.
  bool Closed() const { return badFaces == 0 && boundaryEdges == 0 && badEdges == 0; }
};

Topology CheckTopology(int vertexCount, const std::vector<Face>& faces);

// Number of boundary loops (closed chains of boundary edges).
int BoundaryLoops(const std::vector<Face>& faces);

// Six times the volume enclosed by a closed, outward-wound mesh (negative when
// the faces are wound inwards).
double SignedVolume6(const std::vector<Vec3>& v, const std::vector<Face>& faces);

// Stops the generator with a message when `ok` is false.
void Require(bool ok, const std::string& what);

}  // namespace assets
