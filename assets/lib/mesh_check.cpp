/*
 * Judges a mesh by counting how often its faces run along each edge in each direction. In a
 * closed, consistently wound surface two neighbouring faces run along their common edge in
 * opposite directions, so one use each way is sound, a lone use is a rim and the rest is an error.
 * Pieces are found by merging faces that share an edge, and rims by following lone edges from
 * vertex to vertex.
 */
#include "assets/lib/mesh_check.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <numeric>
#include <utility>

#include "assets/lib/mesh.h"

namespace assets {
namespace {

using Edge = std::pair<int, int>;  // directed, as a face lists it

std::map<Edge, int> DirectedEdges(const std::vector<Face>& faces) {
  std::map<Edge, int> uses;
  for (const Face& f : faces) {
    ++uses[{f.A, f.B}];
    ++uses[{f.B, f.C}];
    ++uses[{f.C, f.A}];
  }
  return uses;
}

// Union-find lookup that shortens the path as it climbs, by pointing entries at their grandparent.
int Find(std::vector<int>& parent, int i) {
  while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
  return i;
}

}  // namespace

Topology CheckTopology(int vertexCount, const std::vector<Face>& faces) {
  Topology t;
  std::vector<bool> used(size_t(vertexCount) + 1, false);
  for (const Face& f : faces) {
    bool inRange = true;
    for (int k : {f.A, f.B, f.C}) {
      if (k < 1 || k > vertexCount) inRange = false;
    }
    // A bad face does not mark its corners as used, but its edges still enter the counts below.
    if (!inRange || f.A == f.B || f.B == f.C || f.C == f.A) {
      ++t.badFaces;
      continue;
    }
    for (int k : {f.A, f.B, f.C}) used[size_t(k)] = true;
  }
  for (int i = 1; i <= vertexCount; ++i) t.unusedVertices += used[size_t(i)] ? 0 : 1;

  std::map<Edge, int> uses = DirectedEdges(faces);
  for (const auto& [e, n] : uses) {
    if (e.first > e.second && uses.count({e.second, e.first})) continue;  // counted with its twin
    auto twin = uses.find({e.second, e.first});
    int back = twin == uses.end() ? 0 : twin->second;
    ++t.edges;
    if (n == 1 && back == 1) continue;
    // A lone use in one direction is a rim; uses such as 2 and 0, or 2 and 1, are bad.
    if (n + back == 1) {
      ++t.boundaryEdges;
    } else {
      ++t.badEdges;
    }
  }

  // Faces are connected when they share an edge.
  std::vector<int> parent(faces.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::map<Edge, int> firstFace;
  for (size_t i = 0; i < faces.size(); ++i) {
    const Face& f = faces[i];
    for (Edge e : {Edge{f.A, f.B}, Edge{f.B, f.C}, Edge{f.C, f.A}}) {
      // The sorted pair makes both directions of an edge meet under one key.
      Edge key{std::min(e.first, e.second), std::max(e.first, e.second)};
      auto [it, fresh] = firstFace.emplace(key, int(i));
      if (!fresh) parent[size_t(Find(parent, int(i)))] = Find(parent, it->second);
    }
  }
  for (size_t i = 0; i < faces.size(); ++i) t.components += Find(parent, int(i)) == int(i) ? 1 : 0;
  return t;
}

int BoundaryLoops(const std::vector<Face>& faces) {
  std::map<Edge, int> uses = DirectedEdges(faces);
  // One successor per vertex, so the count relies on rims that do not touch each other at a
  // vertex.
  std::map<int, int> next;  // boundary edge from -> to
  for (const auto& [e, n] : uses) {
    if (n == 1 && !uses.count({e.second, e.first})) next[e.first] = e.second;
  }
  int loops = 0;
  while (!next.empty()) {
    int start = next.begin()->first, at = start;
    do {
      auto it = next.find(at);
      if (it == next.end()) break;
      at = it->second;
      // Erasing each step as it is walked makes the outer loop end.
      next.erase(it);
    } while (at != start);
    ++loops;
  }
  return loops;
}

double SignedVolume6(const std::vector<Vec3>& v, const std::vector<Face>& faces) {
  double sum = 0;
  for (const Face& f : faces) {
    P3 a = ToP3(v[size_t(f.A - 1)]), b = ToP3(v[size_t(f.B - 1)]), c = ToP3(v[size_t(f.C - 1)]);
    // Six times the signed volume of the tetrahedron from the origin to the face. For a corner
    // tetrahedron with unit legs at the origin, the slanted face gives 1 and the others 0.
    sum += DotP(a, Cross(b, c));
  }
  return sum;
}

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "mesh check failed: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace assets
