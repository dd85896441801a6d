// The dot-shaded ring: 128 vertices of a ring drawn as single dots, each
// coloured by its rotated normal's angle to a fixed light through
// DOTSHADE.ANG. The frame buffer is cleared once; every frame smooths it
// before the new dots go in, so each dot leaves a rising, fading trail.
#include "opening/dotshade_part.h"

#include <cmath>

#include "assets/opening_meshes.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "opening/parts.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertexCount = 128;
constexpr uint16_t kFaceCount = 256;
constexpr uint16_t kTableBytes = 2001;
constexpr uint16_t kEndOrder = 14;
constexpr uint16_t kTickHz = 100;

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
Vec3* Work;
Vec3* Normals;
Vec3* RotNormals;
uint8_t* ShadeTable;
uint16_t BufSeg;
uint16_t RowOffset[200];
uint16_t Order, Row;

void DotShadeTick() {
  AngleX = StepAngle(AngleX, 1);
  AngleY = StepAngle(AngleY, 3);
  AngleZ = StepAngle(AngleZ, 5);
}

void LoadDotShadeNormals() {
  LoadDataFile("DOTSHADE.NOR", Normals, kVertexCount * 12u);
}
void LoadDotShadeTable() {
  LoadDataFile("DOTSHADE.ANG", ShadeTable, kTableBytes);
}

// Colour i of the ramp 4..255: red i/4 - 1, green 63 (i/255)^2, blue
// 63 sqrt(i/255), in extended precision, rounded to nearest.
uint8_t RampGreen(int i) {
  const long double q = static_cast<long double>(i) / 255.0L;
  return uint8_t(std::lrintl(63.0L * q * q));
}
uint8_t RampBlue(int i) {
  return uint8_t(std::lrintl(63.0L * std::sqrt(static_cast<long double>(i) / 255.0L)));
}

void SetDotShadePalette() {
  for (uint8_t i = 1; i <= 3; ++i) SetColor(i, 0, 0, uint8_t(3 * i));
  for (int i = 4; i <= 255; ++i) {
    SetColor(uint8_t(i), uint8_t((i >> 2) - 1), RampGreen(i), RampBlue(i));
  }
}

int16_t Low16(int32_t v) {
  return fixed::Wrap16(v);
}

}  // namespace

int32_t DotShadeIndex(int32_t nx, int32_t ny, int32_t nz) {
  using fixed::Add32;
  using fixed::Mul32;
  const int32_t t = Add32(Add32(nx, ny), fixed::Neg32(fixed::Shl32(nz, 2)));
  const int32_t s = Add32(Add32(Mul32(nx, nx), Mul32(ny, ny)), Mul32(nz, nz));
  // Departure: a zero normal (s = 0) has t = 0 too: black, like any normal at right
  // angles to the light, rather than the coprocessor's 0/0. A squared length
  // that wrapped past 2^31 is taken unsigned rather than as a negative root.
  if (t == 0 || s == 0) return -1;
  const long double len = std::sqrt(static_cast<long double>(uint32_t(s)));
  const float c = static_cast<float>(static_cast<long double>(t) / (len * 4.2426f));
  if (c == 0.0f) return -1;
  long k = std::lrintl(static_cast<long double>(c) * 1000.0f);
  // Only a normal whose squared length wrapped can leave the table; such a
  // cosine is read as the table's end.
  if (k < -1000) k = -1000;
  if (k > 1000) k = 1000;
  return int32_t(k) + 1000;
}

uint8_t DotShade(int32_t nx, int32_t ny, int32_t nz) {
  const int32_t index = DotShadeIndex(nx, ny, nz);
  return index < 0 ? 0 : ShadeTable[index];
}

void PlotDot(int16_t x, int16_t y, uint8_t color, uint16_t seg) {
  machine::SegBase(seg)[uint16_t(RowOffset[y] + uint16_t(x))] = color;
}

void PlotCorner(int16_t x, int16_t y, uint8_t color, uint16_t seg) {
  if (x >= 0 && x < 319 && y >= 0 && y < 199) PlotDot(x, y, color, seg);
}

void DotShadeSetUp() {
  HeapMark = runtime::Mark();
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  ShadeTable = RequestBlock<uint8_t>(kTableBytes);
  // Still in text mode: a file error's message stays readable.
  LoadDotShadeNormals();
  LoadDotShadeTable();
  for (uint16_t y = 0; y < 200; ++y) RowOffset[y] = uint16_t(320 * y);
  SetVideoMode(1);
  SetDotShadePalette();
  BufSeg = AllocFrameBuffer();
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  ClearBuffer(BufSeg);
  StartTimer(DotShadeTick, kTickHz);
}

void DotShadeDrawFrame() {
  SmoothBuffer(BufSeg);
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  RotateVectors(DotShadeMesh.vertices, Work, kVertexCount, ax, ay, az);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  ProjectVectors(Work, kVertexCount, 8, 800);
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  for (const Face& f : DotShadeMesh.faces) {
    const uint16_t corner[3] = {uint16_t(f.A), uint16_t(f.B), uint16_t(f.C)};
    uint8_t colour[3];
    for (int i = 0; i < 3; ++i) {
      const Vec3& n = RotNormals[corner[i] - 1];
      colour[i] = DotShade(n.X, n.Y, n.Z);
    }
    for (int i = 0; i < 3; ++i) {
      const Vec3& p = Work[corner[i] - 1];
      PlotCorner(Low16(p.X), Low16(p.Y), colour[i], BufSeg);
    }
  }
}

void DotShadeTearDown() {
  StopTimer();
  runtime::Release(HeapMark);
}

uint16_t DotShadeFrameSegment() {
  return BufSeg;
}

void DotShadePart() {
  BeginPart("DotShadePart");
  DotShadeSetUp();
  do {
    DotShadeDrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  DotShadeTearDown();
}
