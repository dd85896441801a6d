// Render3D: fixed-point sine tables, vector transforms, depth sort, clipped
// textured (and, for OPENING, Gouraud) triangles, and the frame-buffer and
// display routines.
#pragma once
#include <cstdint>

#include "render3d/types.h"

// Sine tables (8.8) and the angle mask, set by InitSinCos.
extern uint16_t AngleMask;
extern int16_t* SinTab;
extern int16_t* CosTab;

void InitSinCos(uint8_t bits);
void ClearBuffer(uint16_t seg);
void CopyBufferToScreen(uint16_t seg);
void SmoothBuffer(uint16_t seg);
void SetColor(uint8_t index, uint8_t r, uint8_t g, uint8_t b);
void SetVideoMode(uint8_t graphics);
void Render3DInit();

void RotateVectors(const Vec3* src, Vec3* dst, uint16_t count, uint16_t ax, uint16_t ay,
                   uint16_t az);
void TranslateVectors(Vec3* v, uint16_t count, int32_t dx, int32_t dy, int32_t dz);
void ProjectVectors(Vec3* v, uint16_t count, uint8_t shift, int32_t zadd);
int16_t TriangleWinding(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3);

void SortByDepth(DepthEntry* a, uint16_t count);

// The texture the textured filler samples (a 256x256 map's first byte).
extern const uint8_t* ActiveTexture;
void FillTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                          int16_t v1, int16_t u1, int16_t v2, int16_t u2, int16_t v3, int16_t u3,
                          uint16_t seg);
void DrawTexturedTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                          int16_t u1, int16_t v1, int16_t u2, int16_t v2, int16_t u3, int16_t v3,
                          uint16_t seg, const uint8_t* tex);

// Linked only into OPENING.
void FillGouraudTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t c1, int16_t c2, int16_t c3, uint16_t seg);
void DrawGouraudTriangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                         int16_t c1, int16_t c2, int16_t c3, uint16_t seg);

// Linked only into PHONG.
void DisableScanDoubling();
void Set480LineSync();
