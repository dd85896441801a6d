/*
 * Turns between the two point forms of the generators: shapes are built and fitted in double
 * precision, then rounded to the stored integer vertices, from which the face and vertex normals
 * are computed. Faces number their vertices from 1, so each lookup subtracts one.
 */
#include "assets/lib/mesh.h"

#include <algorithm>

namespace assets {

int RingVertex(int rings, int size, int r, int p) {
  // Both indices wrap, so callers may pass r + 1 or p + 1 without care at the seam: with 4 rings
  // of 6, v(4, 6) is vertex 1 again.
  return size * (r % rings) + (p % size) + 1;
}

std::vector<Face> RingGridFaces(int rings, int size) {
  std::vector<Face> faces;
  faces.reserve(size_t(2 * rings * size));
  for (int r = 0; r < rings; ++r) {
    for (int p = 0; p < size; ++p) {
      auto v = [&](int rr, int pp) { return RingVertex(rings, size, rr, pp); };
      faces.push_back({v(r, p), v(r + 1, p + 1), v(r, p + 1)});
      faces.push_back({v(r, p), v(r + 1, p), v(r + 1, p + 1)});
    }
  }
  return faces;
}

double FitToBox(std::vector<P3>& pts, const Box& box) {
  double worst = 1;
  for (int axis = 0; axis < 3; ++axis) {
    auto get = [axis](P3& p) -> double& { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; };
    double lo = get(pts[0]), hi = lo;
    for (P3& p : pts) {
      lo = std::min(lo, get(p));
      hi = std::max(hi, get(p));
    }
    // Needs points that differ along this axis, since their extent is the divisor.
    double scale = (box.hi[axis] - box.lo[axis]) / (hi - lo);
    for (P3& p : pts) get(p) = box.lo[axis] + (get(p) - lo) * scale;
    // Taking the inverse too makes shrinking to a half count as 2, just like doubling.
    worst = std::max({worst, scale, 1 / scale});
  }
  return worst;
}

std::vector<Vec3> RoundPoints(const std::vector<P3>& pts) {
  std::vector<Vec3> out;
  out.reserve(pts.size());
  for (const P3& p : pts) {
    out.push_back(
        {int32_t(std::lround(p.x)), int32_t(std::lround(p.y)), int32_t(std::lround(p.z))});
  }
  return out;
}

P3 FaceNormal(const std::vector<Vec3>& v, const Face& f) {
  P3 a = ToP3(v[size_t(f.A - 1)]), b = ToP3(v[size_t(f.B - 1)]), c = ToP3(v[size_t(f.C - 1)]);
  return Cross(b - a, c - a);
}

std::vector<Vec3> SmoothNormals(const std::vector<Vec3>& v, const std::vector<Face>& faces,
                                double length, Vec3 unused) {
  std::vector<P3> sum(v.size(), P3{0, 0, 0});
  std::vector<bool> used(v.size(), false);
  for (const Face& f : faces) {
    P3 n = FaceNormal(v, f);
    for (int k : {f.A, f.B, f.C}) {
      sum[size_t(k - 1)] = sum[size_t(k - 1)] + n;
      used[size_t(k - 1)] = true;
    }
  }
  std::vector<Vec3> out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    // Normals of opposed faces can cancel out, which leaves no direction to scale.
    if (!used[i] || Length(sum[i]) == 0) {
      out.push_back(unused);
      continue;
    }
    std::vector<P3> one{Unit(sum[i]) * length};
    out.push_back(RoundPoints(one)[0]);
  }
  return out;
}

}  // namespace assets
