// OPENING's built-in data for its two shaded parts: the torus of the torus
// part (16 rings of 16 vertices) with its stored palette, and the ring of the
// dot-shaded part (16 rings of 8). Made at build time by
// assets/gen/opening_meshes.cpp, which also writes TORUS5X.NOR, TORUS5X.ANG,
// DOTSHADE.NOR and DOTSHADE.ANG into the data directory.
#pragma once
#include <cstdint>

#include "render3d/types.h"

struct TorusMeshData {
  Vec3 vertices[256];
  Face faces[512];
};
extern const TorusMeshData TorusMesh;

struct DotShadeMeshData {
  Vec3 vertices[128];
  Face faces[256];
};
extern const DotShadeMeshData DotShadeMesh;

// The torus part's palette (R, G, B, 6-bit): black 0..3, the blue ramp up to
// white at 157, the red ramp from 158 up to white at 237, greys, white at 255.
extern const uint8_t TorusPalette[768];

// The length of every normal in TORUS5X.NOR and DOTSHADE.NOR.
constexpr int32_t kOpeningNormalLength = 256;
