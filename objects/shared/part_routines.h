// Routines the part modules of OBJECTS and PHONG share. Each takes the file
// name, block or table it works on, so that every part binds its own.
#pragma once
#include <cstdint>
#include <source_location>

#include "machine/memory.h"
#include "render3d/types.h"
#include "runtime/heap.h"

// Reads the named file (current directory) whole into a block: at most
// block_bytes bytes, from the block's first byte. Any file error ends the
// program with the run-time error of its DOS number (2, 3, 4, 5, 100),
// reported at the caller's address. A shorter file fills only the start of
// the block.
void LoadDataFile(const char* name, machine::FarPtr block, uint32_t block_bytes,
                  std::source_location where = std::source_location::current());
void LoadDataFile(const char* name, void* block, uint32_t block_bytes,
                  std::source_location where = std::source_location::current());

// Colour registers first..last := a linear ramp from (r1, g1, b1) towards
// (r2, g2, b2), written through ports 3C8h/3C9h. Nothing when first > last.
void SetPaletteRamp(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2, uint8_t b2,
                    uint8_t first, uint8_t last);

// ((a * b) sar 8, kept as 16 bits) * 63, bits 8..15: 0..63 for a, b in 0..256.
uint8_t LightValue(int16_t a, int16_t b);

// map[i * 256 + j] := LightValue(sin_buf[i], sin_buf[j]) for all 65536 entries.
void BuildLightMap(uint8_t* map, const int16_t* sin_buf);

// (a.X*b.X + a.Y*b.Y + a.Z*b.Z) sar 9, every product and sum wrapping at 32 bits.
int32_t Dot(const Vec3& a, const Vec3& b);

// Colour registers 0..255 := the 768 bytes of table (6-bit R, G, B), written
// back to back to ports 3C8h/3C9h without waiting for the retrace.
void SetStoredPalette(const uint8_t* table);

// One angle step of a tick procedure: (angle + step) and AngleMask, the sum
// wrapping at 16 bits.
uint16_t StepAngle(uint16_t angle, uint16_t step);

// The environment-map coordinate rule: U := low byte of (Dot(env_u, n) + 128),
// V := low byte of (Dot(env_v, (n.Y, n.Z, 0)) + 128).
uint8_t EnvCoordU(const Vec3& env_u, const Vec3& n);
uint8_t EnvCoordV(const Vec3& env_v, const Vec3& n);

// The light-map palette of the skull (and PHONG's object): colours 1..255 from
// the formula, then the two blue ramps over colours 1..63. Colour 0 stays.
void SetLightMapPalette();

// One heap request for an array block, as a typed pointer into the heap.
template <typename T>
T* RequestBlock(uint32_t bytes) {
  return runtime::As<T>(runtime::GetMem(bytes));
}

// The 64016-byte frame-buffer block; returns its FrameBuffer segment (the
// block's segment + 1), where 64000 bytes start at offset 0.
uint16_t AllocFrameBuffer();

// A 256x256 map from one 65535-byte request, starting at offset 0 of a
// segment. Returns the host pointer of its first byte.
uint8_t* AllocMap();
