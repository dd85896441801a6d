/*
 * Shrinks a mesh by repeatedly merging the two ends of the cheapest edge into one point. Each
 * vertex carries a quadric, the weighted squared distance to the planes of its original faces, and
 * a merged vertex inherits the sum of both. Candidate edges wait in a priority queue and are
 * checked only when popped, for being up to date, for topology and for the shape of the faces
 * around them. Removed faces and vertices are merely marked dead until the target is reached, and
 * then the arrays are compacted and renumbered.
 */
#include "assets/lib/mesh_simplify.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

namespace assets {
namespace {

// A symmetric 4x4 matrix: the sum of squared distances to weighted planes.
struct Quadric {
  double q[10] = {};  // aa ab ac ad bb bc bd cc cd dd
  // Adds w times the outer product of (n, d) with itself, of which only the upper triangle is
  // stored. With n of unit length, Error then grows by w times the squared distance to the plane.
  void AddPlane(P3 n, double d, double w) {
    double p[4] = {n.x, n.y, n.z, d};
    int k = 0;
    for (int i = 0; i < 4; ++i) {
      for (int j = i; j < 4; ++j) q[k++] += w * p[i] * p[j];
    }
  }
  Quadric& operator+=(const Quadric& o) {
    for (int i = 0; i < 10; ++i) q[i] += o.q[i];
    return *this;
  }
  // Entries off the diagonal count twice because only one of each pair is stored. For the plane z
  // = 2 with weight 1, q[7], q[8] and q[9] are 1, -2 and 4, so a point at z = 5 costs 25 - 20 + 4
  // = 9.
  double Error(P3 p) const {
    return q[0] * p.x * p.x + 2 * q[1] * p.x * p.y + 2 * q[2] * p.x * p.z + 2 * q[3] * p.x +
           q[4] * p.y * p.y + 2 * q[5] * p.y * p.z + 2 * q[6] * p.y + q[7] * p.z * p.z +
           2 * q[8] * p.z + q[9];
  }
  // The point of least error, if the matrix is well conditioned.
  bool Minimum(P3& out) const {
    double a = q[0], b = q[1], c = q[2], d = q[4], e = q[5], f = q[7];
    double det = a * (d * f - e * e) - b * (b * f - c * e) + c * (b * e - c * d);
    double scale = std::abs(a) + std::abs(d) + std::abs(f);
    // The determinant grows with the cube of the entries, so the limit does too and the test does
    // not depend on the weights. Flat surroundings fail it, as no single point is best there.
    if (std::abs(det) < 1e-9 * scale * scale * scale) return false;
    // Setting the gradient to zero gives a 3x3 linear system, solved here by Cramer's rule.
    double r[3] = {-q[3], -q[6], -q[8]};
    out.x = (r[0] * (d * f - e * e) - b * (r[1] * f - e * r[2]) + c * (r[1] * e - d * r[2])) / det;
    out.y = (a * (r[1] * f - e * r[2]) - r[0] * (b * f - c * e) + c * (b * r[2] - r[1] * c)) / det;
    out.z = (a * (d * r[2] - r[1] * e) - b * (b * r[2] - r[1] * c) + r[0] * (b * e - c * d)) / det;
    return true;
  }
};

// Compares twice the area with the sum of the squared sides, so size does not matter and a sliver
// tends to 0. A 3-4-5 triangle gives 2 * 1.732 * 12 / 50, about 0.83.
double Quality(P3 a, P3 b, P3 c) {
  double area2 = Length(Cross(b - a, c - a));
  double l = DotP(b - a, b - a) + DotP(c - b, c - b) + DotP(a - c, a - c);
  return l > 0 ? 2 * std::sqrt(3.0) * area2 / l : 0;  // 1 for an equilateral triangle
}

class Simplifier {
 public:
  Simplifier(TriMesh& m, const std::function<double(const P3&)>& importance) : m_(m) {
    around_.resize(m.v.size());
    for (size_t i = 0; i < m.f.size(); ++i) {
      for (int k : m.f[i]) around_[size_t(k)].push_back(int(i));
    }
    faceAlive_.assign(m.f.size(), true);
    vertexAlive_.assign(m.v.size(), true);
    version_.assign(m.v.size(), 0);
    InitQuadrics(importance);
  }

  bool Run(int vertices, int boundaryEdges, int boundaryNow) {
    int total = int(m_.v.size()) - vertices;
    // Only a boundary collapse removes a boundary edge, so the excess of those fixes the split.
    // Going from 1000 vertices to 400 and from 80 boundary edges to 50 takes 30 boundary and 570
    // inner collapses.
    budget_[1] = boundaryNow - boundaryEdges;
    budget_[0] = total - budget_[1];
    if (budget_[0] < 0 || budget_[1] < 0) return false;
    // Each pass relaxes the shape limits and refills the queue, because edges refused earlier have
    // already been popped.
    for (double strictness : {1.0, 0.3, 0.0}) {
      strict_ = strictness;
      FillQueue();
      while (budget_[0] + budget_[1] > 0 && !queue_.empty()) Step();
      if (budget_[0] + budget_[1] == 0) break;
    }
    // After a failed run the mesh may already be partly collapsed and still hold dead faces, so
    // the caller must not go on with it.
    if (budget_[0] + budget_[1] > 0) return false;
    Compact();
    return true;
  }

 private:
  using Entry = std::tuple<double, int, int, int, int>;  // cost, a, b, version a, version b
  TriMesh& m_;
  // Faces listed by vertex; dead ones stay in the lists, so read them through Faces().
  std::vector<std::vector<int>> around_;
  std::vector<bool> faceAlive_, vertexAlive_;
  // Raised whenever a vertex changes, which makes the queue entries made before that stale without
  // searching for them.
  std::vector<int> version_;
  std::vector<Quadric> quadric_;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
  int budget_[2] = {0, 0};  // inner, boundary collapses still to do
  double strict_ = 1;

  P3 Pos(int v) const { return m_.v[size_t(v)]; }

  std::vector<int> Faces(int v) const {
    std::vector<int> out;
    for (int fi : around_[size_t(v)]) {
      if (faceAlive_[size_t(fi)]) out.push_back(fi);
    }
    return out;
  }
  std::vector<int> Neighbours(int v) const {
    std::vector<int> out;
    for (int fi : Faces(v)) {
      for (int k : m_.f[size_t(fi)]) {
        if (k != v) out.push_back(k);
      }
    }
    // Step intersects these lists, which needs them sorted and free of duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }
  static bool Has(const std::array<int, 3>& t, int v) {
    return t[0] == v || t[1] == v || t[2] == v;
  }
  // The live faces on edge a-b: one on a rim, two inside the surface.
  std::vector<int> Shared(int a, int b) const {
    std::vector<int> out;
    for (int fi : Faces(a)) {
      if (Has(m_.f[size_t(fi)], b)) out.push_back(fi);
    }
    return out;
  }
  bool OnBoundary(int v) const {
    for (int n : Neighbours(v)) {
      if (Shared(v, n).size() == 1) return true;
    }
    return false;
  }

  void InitQuadrics(const std::function<double(const P3&)>& importance) {
    quadric_.assign(m_.v.size(), Quadric{});
    for (size_t i = 0; i < m_.f.size(); ++i) {
      const auto& t = m_.f[i];
      P3 a = Pos(t[0]), b = Pos(t[1]), c = Pos(t[2]);
      P3 cr = Cross(b - a, c - a);
      double area = Length(cr) / 2;
      // A face without area has no normal and so no plane to add.
      if (area <= 0) continue;
      if (importance) area *= importance((a + b + c) * (1.0 / 3));
      P3 n = Unit(cr);
      for (int k : t) quadric_[size_t(k)].AddPlane(n, -DotP(n, a), area);
      // A boundary edge also holds its vertices to the plane through it at
      // right angles to the face, so that the rims keep their shape.
      for (int e = 0; e < 3; ++e) {
        int p = t[size_t(e)], q = t[size_t((e + 1) % 3)];
        if (Shared(p, q).size() != 1) continue;
        P3 along = Pos(q) - Pos(p);
        P3 side = Unit(Cross(along, n));
        // Squared length has the dimension of an area, so the rim planes weigh in on the same
        // scale as the faces.
        double w = 4 * DotP(along, along);
        quadric_[size_t(p)].AddPlane(side, -DotP(side, Pos(p)), w);
        quadric_[size_t(q)].AddPlane(side, -DotP(side, Pos(p)), w);
      }
    }
  }

  P3 Placement(int a, int b, double* cost) const {
    Quadric q = quadric_[size_t(a)];
    q += quadric_[size_t(b)];
    P3 pa = Pos(a), pb = Pos(b), mid = (pa + pb) * 0.5, best = mid;
    double len2 = DotP(pb - pa, pb - pa);
    P3 opt;
    // An optimum a whole edge length or more from the middle is refused; the better of the two
    // ends and the middle is used instead.
    if (q.Minimum(opt) && DotP(opt - mid, opt - mid) < len2) {
      best = opt;
    } else {
      for (P3 c : {pa, pb}) {
        if (q.Error(c) < q.Error(best)) best = c;
      }
    }
    // A small share of the edge length keeps the triangles even where the
    // surface is flat and every collapse would cost nothing.
    *cost = std::max(0.0, q.Error(best)) + 0.01 * len2 * len2;
    return best;
  }

  void Push(int a, int b) {
    if (a > b) std::swap(a, b);
    double cost;
    Placement(a, b, &cost);
    queue_.emplace(cost, a, b, version_[size_t(a)], version_[size_t(b)]);
  }

  void FillQueue() {
    queue_ = {};
    for (size_t v = 0; v < m_.v.size(); ++v) {
      if (!vertexAlive_[v]) continue;
      for (int n : Neighbours(int(v))) {
        // Every edge is seen from both ends but queued from the lower one only.
        if (int(v) < n) Push(int(v), n);
      }
    }
  }

  // Whether moving the faces of a and b (except the shared ones) to p keeps
  // them facing the same way and not too thin.
  bool GeometryOk(int a, int b, P3 p, const std::vector<int>& shared) const {
    for (int v : {a, b}) {
      for (int fi : Faces(v)) {
        if (std::find(shared.begin(), shared.end(), fi) != shared.end()) continue;
        const auto& t = m_.f[size_t(fi)];
        P3 c[3], d[3];
        for (int k = 0; k < 3; ++k) {
          c[k] = Pos(t[size_t(k)]);
          d[k] = t[size_t(k)] == a || t[size_t(k)] == b ? p : c[k];
        }
        P3 n0 = Cross(c[1] - c[0], c[2] - c[0]), n1 = Cross(d[1] - d[0], d[2] - d[0]);
        // Refuses a face that shrinks to almost nothing, however low the strictness.
        if (Length(n1) <= 1e-9 * Length(n0)) return false;
        // At strictness 1 a face may turn by about 78 degrees, at 0 by up to 90.
        if (DotP(Unit(n0), Unit(n1)) < 0.2 * strict_) return false;
        double q0 = Quality(c[0], c[1], c[2]), q1 = Quality(d[0], d[1], d[2]);
        // A thin face is accepted if it was no better before, so slivers already present do not
        // block a collapse.
        if (q1 < 0.2 * strict_ && q1 < q0) return false;
      }
    }
    return true;
  }

  void Step() {
    auto [cost, a, b, va, vb] = queue_.top();
    queue_.pop();
    (void)cost;
    if (!vertexAlive_[size_t(a)] || !vertexAlive_[size_t(b)]) return;
    // One end has moved since this entry was queued; a newer entry carries the current cost.
    if (version_[size_t(a)] != va || version_[size_t(b)] != vb) return;
    std::vector<int> shared = Shared(a, b);
    if (shared.empty() || shared.size() > 2) return;
    int kind = shared.size() == 1 ? 1 : 0;
    if (budget_[kind] == 0) return;
    if (kind == 0 && OnBoundary(a) && OnBoundary(b)) return;  // would pinch the surface
    // The link condition: a and b may share no neighbour but the corners
    // opposite their edge, or the collapse would change the topology.
    std::vector<int> na = Neighbours(a), nb = Neighbours(b), common, opposite;
    std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
    for (int fi : shared) {
      for (int k : m_.f[size_t(fi)]) {
        if (k != a && k != b) opposite.push_back(k);
      }
    }
    std::sort(opposite.begin(), opposite.end());
    if (common != opposite) return;
    double unused;
    // The queue keeps only the cost, so the position is worked out again from the unchanged ends.
    P3 p = Placement(a, b, &unused);
    if (!GeometryOk(a, b, p, shared)) return;
    Collapse(a, b, p, shared);
    --budget_[kind];
  }

  void Collapse(int a, int b, P3 p, const std::vector<int>& shared) {
    // The shared faces must die first, so that Faces(b) returns just those that survive and pass
    // to a.
    for (int fi : shared) faceAlive_[size_t(fi)] = false;
    for (int fi : Faces(b)) {
      for (int& k : m_.f[size_t(fi)]) {
        if (k == b) k = a;
      }
      around_[size_t(a)].push_back(fi);
    }
    around_[size_t(b)].clear();
    vertexAlive_[size_t(b)] = false;
    m_.v[size_t(a)] = p;
    quadric_[size_t(a)] += quadric_[size_t(b)];
    // Must come before the pushes below, or the new entries would be stale at once.
    ++version_[size_t(a)];
    ++version_[size_t(b)];
    // Edges between two neighbours keep their entries, since neither their ends nor their quadrics
    // have changed.
    for (int n : Neighbours(a)) Push(a, n);
  }

  void Compact() {
    std::vector<std::array<int, 3>> faces;
    for (size_t i = 0; i < m_.f.size(); ++i) {
      if (faceAlive_[i]) faces.push_back(m_.f[i]);
    }
    // Old vertex number to new one; -1 stays for dead vertices, which no live face refers to.
    std::vector<int> map(m_.v.size(), -1);
    std::vector<P3> pts;
    for (size_t v = 0; v < m_.v.size(); ++v) {
      if (vertexAlive_[v]) {
        map[v] = int(pts.size());
        pts.push_back(m_.v[v]);
      }
    }
    for (auto& t : faces) {
      for (int& k : t) k = map[size_t(k)];
    }
    m_.v = std::move(pts);
    m_.f = std::move(faces);
  }
};

}  // namespace

bool Simplify(TriMesh& m, int vertices, int boundaryEdges,
              const std::function<double(const P3&)>& importance) {
  // The rim must be counted before the collapses start to change the mesh.
  MeshCounts c = Count(m);
  Simplifier s(m, importance);
  return s.Run(vertices, boundaryEdges, c.boundaryEdges);
}

}  // namespace assets
