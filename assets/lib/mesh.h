// Geometry helpers of the mesh generators: double-precision points, the ring
// grid face layout, fitting a point set into a box, rounding to the stored
// integer vertices and the smooth vertex normals of the normals files.
#pragma once
#include <cmath>
#include <vector>

#include "render3d/types.h"

namespace assets {

struct P3 {
  double x, y, z;
};
inline P3 operator+(P3 a, P3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline P3 operator-(P3 a, P3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline P3 operator*(P3 a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
inline P3 operator*(double s, P3 a) {
  return a * s;
}
inline double DotP(P3 a, P3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline P3 Cross(P3 a, P3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(P3 a) {
  return std::sqrt(DotP(a, a));
}
inline P3 Unit(P3 a) {
  double l = Length(a);
  return l > 0 ? a * (1.0 / l) : P3{0, 0, 0};
}
inline P3 ToP3(const Vec3& v) {
  return {double(v.X), double(v.Y), double(v.Z)};
}

// An axis-aligned box of stored coordinates, inclusive.
struct Box {
  double lo[3], hi[3];
};

// The faces of a tube or torus of `rings` rings of `size` vertices (vertex
// numbers from 1): face 2(S*r + p) + 1 is (v(r, p), v(r+1, p+1), v(r, p+1)),
// face 2(S*r + p) + 2 is (v(r, p), v(r+1, p), v(r+1, p+1)), the last ring
// closing onto the first. Outward when position p runs so that
// (ring direction) x (position direction) points out of the tube.
std::vector<Face> RingGridFaces(int rings, int size);
// v(r, p) of the ring grid, 1-based.
int RingVertex(int rings, int size, int r, int p);

// Maps each axis linearly so that the points span exactly the box; returns
// the largest factor by which an axis was stretched or shrunk (1 = none), so
// that a generator can insist the fit only nudges its shape.
double FitToBox(std::vector<P3>& pts, const Box& box);
// Rounds to the nearest integer, halves away from zero.
std::vector<Vec3> RoundPoints(const std::vector<P3>& pts);

// One normal per vertex: the sum of the (area-weighted) normals of the faces
// around it, scaled to `length` and rounded. Vertices that no face uses get
// `unused`. The parts read a normal of length 43 as reaching the rim of their
// 256-wide maps: 128 +- (1512 * 43) sar 9 = 128 +- 126.
std::vector<Vec3> SmoothNormals(const std::vector<Vec3>& v, const std::vector<Face>& faces,
                                double length, Vec3 unused);

// The outward normal of a face, (B - A) x (C - A), in model coordinates.
P3 FaceNormal(const std::vector<Vec3>& v, const Face& f);

}  // namespace assets
