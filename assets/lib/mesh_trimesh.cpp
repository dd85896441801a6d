/*
 * Samples a scalar field on a regular grid, cuts each cube into tetrahedra and places triangles
 * where the sign changes. Crossing points are shared by grid edge, so the triangles join into one
 * indexed mesh instead of a loose heap. The clean-up steps then work on vertex and face
 * connectivity: they remove pinched vertices and small pieces, renumber what remains and smooth
 * the rims. Counting passes through the 1-based topology check.
 */
#include "assets/lib/mesh_trimesh.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <numeric>
#include <unordered_map>

#include "assets/lib/mesh_check.h"

namespace assets {
namespace {

// The Kuhn split of a cube (corner index dx + 2dy + 4dz) into six tetrahedra
// around the diagonal 0-7.
const int kTets[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7},
                         {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};

// Samples are stored with x running fastest, and At undoes Id. With nx = 4 and ny = 3, sample (1,
// 2, 1) has number (1 * 3 + 2) * 4 + 1 = 21, from which 21 % 4, 21 / 4 % 3 and 21 / 12 give 1, 2
// and 1 back.
struct Grid {
  int nx, ny, nz;
  P3 lo;
  double cell;
  std::vector<double> value;
  int64_t Id(int i, int j, int k) const { return (int64_t(k) * ny + j) * nx + i; }
  P3 At(int64_t id) const {
    int64_t i = id % nx, j = (id / nx) % ny, k = id / (int64_t(nx) * ny);
    return {lo.x + double(i) * cell, lo.y + double(j) * cell, lo.z + double(k) * cell};
  }
};

// Collects the triangles of one tetrahedron at a time; it keeps a reference to the grid, which
// must outlive it.
class Builder {
 public:
  explicit Builder(const Grid& g) : g_(g) {}
  TriMesh mesh;

  void Tet(const int64_t id[4]) {
    int inside[4], outside[4], ni = 0, no = 0;
    for (int c = 0; c < 4; ++c) {
      if (g_.value[size_t(id[c])] < 0) {
        inside[ni++] = c;
      } else {
        outside[no++] = c;
      }
    }
    // All four corners on one side means the surface does not pass through.
    if (ni == 0 || no == 0) return;
    P3 in{0, 0, 0}, out{0, 0, 0};
    for (int c = 0; c < ni; ++c) in = in + g_.At(id[inside[c]]) * (1.0 / ni);
    for (int c = 0; c < no; ++c) out = out + g_.At(id[outside[c]]) * (1.0 / no);
    // From the middle of the inner corners to that of the outer ones, which is enough to tell the
    // two windings apart.
    P3 outward = out - in;
    // One corner cut off from the other three leaves a triangle across its three edges.
    if (ni == 1 || no == 1) {
      const int* one = ni == 1 ? inside : outside;
      const int* three = ni == 1 ? outside : inside;
      Add(Point(id[one[0]], id[three[0]]), Point(id[one[0]], id[three[1]]),
          Point(id[one[0]], id[three[2]]), outward);
      return;
    }
    // With two corners on each side the cut is a quadrilateral. Successive points share a
    // tetrahedron corner, so a, b, c, d run around it and a-c is a diagonal.
    int a = Point(id[inside[0]], id[outside[0]]), b = Point(id[inside[0]], id[outside[1]]);
    int c = Point(id[inside[1]], id[outside[1]]), d = Point(id[inside[1]], id[outside[0]]);
    Add(a, b, c, outward);
    Add(a, c, d, outward);
  }

 private:
  const Grid& g_;
  std::unordered_map<uint64_t, int> edgePoint_;

  // The surface point on the grid edge between two samples of opposite sign.
  int Point(int64_t p, int64_t q) {
    // Ordering the ends gives an edge one key from whichever tetrahedron asks, so neighbours share
    // the vertex. As q is below the sample count, no two edges get the same key.
    if (p > q) std::swap(p, q);
    uint64_t key = uint64_t(p) * uint64_t(g_.value.size()) + uint64_t(q);
    auto [it, fresh] = edgePoint_.emplace(key, int(mesh.v.size()));
    if (fresh) {
      double fp = g_.value[size_t(p)], fq = g_.value[size_t(q)];
      // Where the straight line between the two values crosses 0: with -1 and 3 this is 0.25 of
      // the way from p to q.
      double t = fp / (fp - fq);
      mesh.v.push_back(g_.At(p) + (g_.At(q) - g_.At(p)) * t);
    }
    return it->second;
  }

  void Add(int a, int b, int c, P3 outward) {
    if (a == b || b == c || c == a) return;
    P3 n = Cross(mesh.v[size_t(b)] - mesh.v[size_t(a)], mesh.v[size_t(c)] - mesh.v[size_t(a)]);
    if (DotP(n, outward) < 0) std::swap(b, c);
    mesh.f.push_back({a, b, c});
  }
};

std::vector<Face> ToFaces(const TriMesh& m) {
  std::vector<Face> faces;
  faces.reserve(m.f.size());
  for (const auto& t : m.f) faces.push_back({t[0] + 1, t[1] + 1, t[2] + 1});
  return faces;
}

// Renumbers vertices in the order in which the faces first use them, rewriting the faces on the
// way.
void DropUnusedVertices(TriMesh& m) {
  std::vector<int> map(m.v.size(), -1);
  std::vector<P3> kept;
  for (auto& t : m.f) {
    for (int& k : t) {
      if (map[size_t(k)] < 0) {
        map[size_t(k)] = int(kept.size());
        kept.push_back(m.v[size_t(k)]);
      }
      k = map[size_t(k)];
    }
  }
  m.v = std::move(kept);
}

int Root(std::vector<int>& parent, int i) {
  while (parent[size_t(i)] != i) i = parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
  return i;
}

// True when the faces around a vertex do not form one fan: the edges opposite
// the vertex in its faces must form one connected chain or cycle.
bool Pinched(const TriMesh& m, int v, const std::vector<int>& around) {
  // Gives the surrounding vertices small consecutive numbers, so the union-find needs no array as
  // long as the mesh.
  std::map<int, int> slot;
  std::vector<int> parent;
  auto id = [&](int k) {
    auto [it, fresh] = slot.emplace(k, int(parent.size()));
    if (fresh) parent.push_back(it->second);
    return it->second;
  };
  for (int fi : around) {
    const auto& t = m.f[size_t(fi)];
    int at = t[0] == v ? 0 : t[1] == v ? 1 : 2;
    int a = id(t[size_t((at + 1) % 3)]), b = id(t[size_t((at + 2) % 3)]);
    parent[size_t(Root(parent, a))] = Root(parent, b);
  }
  int roots = 0;
  for (size_t i = 0; i < parent.size(); ++i) roots += Root(parent, int(i)) == int(i) ? 1 : 0;
  // More than one group means that separate fans touch only at v.
  return roots > 1;
}

void KeepLargestPiece(TriMesh& m) {
  std::vector<int> parent(m.f.size());
  std::iota(parent.begin(), parent.end(), 0);
  std::map<std::pair<int, int>, int> seen;
  for (size_t i = 0; i < m.f.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      int a = m.f[i][size_t(c)], b = m.f[i][size_t((c + 1) % 3)];
      auto [it, fresh] = seen.emplace(std::make_pair(std::min(a, b), std::max(a, b)), int(i));
      if (!fresh) parent[size_t(Root(parent, int(i)))] = Root(parent, it->second);
    }
  }
  std::vector<int> size(m.f.size(), 0);
  for (size_t i = 0; i < m.f.size(); ++i) ++size[size_t(Root(parent, int(i)))];
  // Among pieces of equal size the one with the lowest root index is kept.
  int best = int(std::max_element(size.begin(), size.end()) - size.begin());
  std::vector<std::array<int, 3>> kept;
  for (size_t i = 0; i < m.f.size(); ++i) {
    if (Root(parent, int(i)) == best) kept.push_back(m.f[i]);
  }
  m.f = std::move(kept);
  DropUnusedVertices(m);
}

}  // namespace

TriMesh Polygonise(const std::function<double(const P3&)>& field, P3 lo, P3 hi, double cell) {
  Grid g;
  g.lo = lo;
  g.cell = cell;
  // One sample more than the cells, and one cell more than fit whole: a span of 10 with cell 3
  // takes 5 samples, from 0 to 12, and so covers the end.
  g.nx = int((hi.x - lo.x) / cell) + 2;
  g.ny = int((hi.y - lo.y) / cell) + 2;
  g.nz = int((hi.z - lo.z) / cell) + 2;
  g.value.resize(size_t(g.nx) * size_t(g.ny) * size_t(g.nz));
  for (int k = 0; k < g.nz; ++k) {
    for (int j = 0; j < g.ny; ++j) {
      for (int i = 0; i < g.nx; ++i) {
        double f = field(g.At(g.Id(i, j, k)));
        // No sample exactly on the surface: every crossing then lies strictly
        // inside a grid edge and the triangles never degenerate to a point.
        if (f == 0) f = 1e-9;
        g.value[size_t(g.Id(i, j, k))] = f;
      }
    }
  }
  Builder b(g);
  for (int k = 0; k + 1 < g.nz; ++k) {
    for (int j = 0; j + 1 < g.ny; ++j) {
      for (int i = 0; i + 1 < g.nx; ++i) {
        int64_t corner[8];
        // The bits of c select the x, y and z step, the numbering that kTets relies on.
        for (int c = 0; c < 8; ++c) corner[c] = g.Id(i + (c & 1), j + ((c >> 1) & 1), k + (c >> 2));
        for (const auto& tet : kTets) {
          int64_t id[4] = {corner[tet[0]], corner[tet[1]], corner[tet[2]], corner[tet[3]]};
          b.Tet(id);
        }
      }
    }
  }
  return std::move(b.mesh);
}

void DropFaces(TriMesh& m, const std::function<bool(const std::array<int, 3>&)>& drop) {
  // The test sees the old vertex numbers, since renumbering comes only afterwards; MakeManifold
  // depends on this for its `bad` flags.
  std::erase_if(m.f, drop);
  DropUnusedVertices(m);
}

void MakeManifold(TriMesh& m) {
  // Removing faces can pinch other vertices and renumbers them all, so each round starts afresh.
  // Every repeat has dropped faces, so the loop ends.
  for (;;) {
    std::vector<std::vector<int>> around(m.v.size());
    for (size_t i = 0; i < m.f.size(); ++i) {
      for (int k : m.f[i]) around[size_t(k)].push_back(int(i));
    }
    std::vector<bool> bad(m.v.size(), false);
    bool any = false;
    for (size_t v = 0; v < m.v.size(); ++v) {
      if (!around[v].empty() && Pinched(m, int(v), around[v])) bad[v] = any = true;
    }
    if (!any) break;
    DropFaces(m, [&](const std::array<int, 3>& t) {
      return bad[size_t(t[0])] || bad[size_t(t[1])] || bad[size_t(t[2])];
    });
  }
  KeepLargestPiece(m);
}

void SmoothRims(TriMesh& m, int rounds) {
  // A boundary edge is a directed edge whose reverse no face has.
  std::map<std::pair<int, int>, int> uses;
  for (const auto& t : m.f) {
    for (int c = 0; c < 3; ++c) ++uses[{t[size_t(c)], t[size_t((c + 1) % 3)]}];
  }
  std::map<int, int> next, prev;
  for (const auto& [e, n] : uses) {
    if (!uses.count({e.second, e.first})) {
      next[e.first] = e.second;
      prev[e.second] = e.first;
    }
  }
  for (int r = 0; r < rounds; ++r) {
    // Moves go into a copy, so that each vertex sees its neighbours as they were before this
    // round.
    std::vector<P3> moved = m.v;
    for (const auto& [v, n] : next) {
      auto p = prev.find(v);
      if (p == prev.end()) continue;
      P3 mid = (m.v[size_t(n)] + m.v[size_t(p->second)]) * 0.5;
      // A vertex 4 units from the middle of its neighbours ends up 2 units from it.
      moved[size_t(v)] = (m.v[size_t(v)] + mid) * 0.5;
    }
    m.v = std::move(moved);
  }
}

MeshCounts Count(const TriMesh& m) {
  std::vector<Face> faces = ToFaces(m);
  Topology t = CheckTopology(int(m.v.size()), faces);
  return {int(m.v.size()), int(m.f.size()),      t.edges,
          t.boundaryEdges, BoundaryLoops(faces), t.components};
}

int MeshCounts::Genus() const {
  // For one piece, chi = 2 - 2 * genus - loops. A tube open at both ends has chi 0 and 2 loops, so
  // genus 0; a torus has chi 0 and no loops, so genus 1.
  int chi = vertices - edges + faces;
  return (2 - boundaryLoops - chi) / 2;
}

}  // namespace assets
