// The data built into the programs, made at build time by the generators in
// assets/gen/.
#pragma once
#include <cstdint>

#include "render3d/types.h"

// OBJECTS, skull part: 702 vertex records then 1243 face records of three
// little-endian words, each the value plus 1000.
extern const uint16_t SkullMesh[1945 * 3];

struct StorusMeshData {
  Vec3 vertices[172];
  Face faces[344];
};
extern const StorusMeshData StorusMesh;
extern const uint8_t StorusBackground[64000];  // colours 1..51

struct ThingMeshData {
  Vec3 vertices[26];
  Face faces[48];
};
extern const ThingMeshData ThingMesh;

struct EnvMapMeshData {
  Vec3 vertices[192];
  Face faces[384];
};
extern const EnvMapMeshData EnvMapMesh;
extern const uint8_t EnvMapBackground[64000];  // colours 195..241

// OBJECTS, point logo part: 2304 points of X, Y, Z bytes (value + 128).
extern const uint8_t LogoPoints[2304 * 3];
extern const uint8_t PointLogoPalette[768];

// PHONG.
struct PhongMeshData {
  Vec3 vertices[560];
  Face faces[1120];
};
extern const PhongMeshData PhongMesh;

struct CaptionPictureData {
  uint8_t pixels[320 * 80];
  uint8_t palette[768];
};
extern const CaptionPictureData CaptionData;
