// Records shared by the 3D library and the programs.
#pragma once
#include <cstdint>

struct Vec3 {
  int32_t X, Y, Z;
};
static_assert(sizeof(Vec3) == 12);

struct Face {
  int32_t A, B, C;  // 1-based vertex numbers; only the low 16 bits count
};
static_assert(sizeof(Face) == 12);

#pragma pack(push, 1)
struct DepthEntry {
  uint16_t Face;
  int32_t Depth;
};
#pragma pack(pop)
static_assert(sizeof(DepthEntry) == 6);
