// The torus: 256 vertices and 512 Gouraud-shaded triangles lit from the
// viewer's side through TORUS5X.ANG. From the start odd faces run along the
// red ramp and even ones along the blue; the music switches to a blue lattice
// of the odd faces (order 22), then shows its back faces too (order 24).
#include "opening/torus_part.h"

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

constexpr uint16_t kVertexCount = 256;
constexpr uint16_t kFaceCount = 512;
constexpr uint16_t kTableBytes = 2001;
constexpr uint16_t kEndOrder = 26;
constexpr uint16_t kTickHz = 50;
// The darkest corner colour, and the distance from the red ramp to the blue.
constexpr int16_t kLowestShade = 170;
constexpr int16_t kBlueOffset = 80;

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
DepthEntry* Depth;
Vec3* Work;
Vec3* Normals;
Vec3* RotNormals;
uint8_t* ShadeTable;
uint16_t BufSeg;
uint8_t DrawingMode;
uint16_t Order, Row;

void TorusTick() {
  AngleX = StepAngle(AngleX, 5);
  AngleY = StepAngle(AngleY, 7);
  AngleZ = StepAngle(AngleZ, 7);
}

void LoadTorusNormals() {
  LoadDataFile("TORUS5X.NOR", Normals, kVertexCount * 12u);
}
void LoadTorusShadeTable() {
  LoadDataFile("TORUS5X.ANG", ShadeTable, kTableBytes);
}
void SetTorusPalette() {
  SetStoredPalette(TorusPalette);
}

uint16_t Corner(int32_t field) {
  return uint16_t(uint16_t(field) - 1);
}

void FillDepth() {
  for (uint16_t f = 0; f < kFaceCount; ++f) {
    const Face& face = TorusMesh.faces[f];
    const int32_t z = fixed::Add32(fixed::Add32(Work[Corner(face.A)].Z, Work[Corner(face.B)].Z),
                                   Work[Corner(face.C)].Z);
    Depth[f] = DepthEntry{uint16_t(f + 1), z};
  }
}

int16_t Raised(uint8_t shade) {
  return shade < kLowestShade ? kLowestShade : int16_t(shade);
}

void DrawFace(uint16_t f) {
  const Face& face = TorusMesh.faces[f - 1];
  const uint16_t a = Corner(face.A), b = Corner(face.B), c = Corner(face.C);
  const int16_t x1 = fixed::Wrap16(Work[a].X), y1 = fixed::Wrap16(Work[a].Y);
  const int16_t x2 = fixed::Wrap16(Work[b].X), y2 = fixed::Wrap16(Work[b].Y);
  const int16_t x3 = fixed::Wrap16(Work[c].X), y3 = fixed::Wrap16(Work[c].Y);
  if (TriangleWinding(x1, y1, x2, y2, x3, y3) > 0 && DrawingMode != 2) return;
  // Every face that passes computes its corners' shades anew, drawn or not.
  int16_t s1 = Raised(TorusShade(RotNormals[a].X, RotNormals[a].Y, RotNormals[a].Z));
  int16_t s2 = Raised(TorusShade(RotNormals[b].X, RotNormals[b].Y, RotNormals[b].Z));
  int16_t s3 = Raised(TorusShade(RotNormals[c].X, RotNormals[c].Y, RotNormals[c].Z));
  const bool odd = (f & 1) != 0;
  if (!odd && DrawingMode != 3) return;
  if (!(odd && DrawingMode == 3)) {
    s1 = int16_t(s1 - kBlueOffset), s2 = int16_t(s2 - kBlueOffset), s3 = int16_t(s3 - kBlueOffset);
  }
  DrawGouraudTriangle(x1, y1, x2, y2, x3, y3, s1, s2, s3, BufSeg);
}

}  // namespace

int32_t TorusShadeIndex(int32_t nx, int32_t ny, int32_t nz) {
  using fixed::Add32;
  using fixed::Mul32;
  const int32_t t = fixed::Shl32(fixed::Neg32(nz), 2);
  const int32_t s = Add32(Add32(Mul32(nx, nx), Mul32(ny, ny)), Mul32(nz, nz));
  // Departure: a zero normal reads the entry of a normal at right angles to the light
  // rather than the coprocessor's 0/0; a squared length that wrapped past
  // 2^31 is taken unsigned rather than as a negative root.
  if (s == 0) return 1000;
  const long double len = std::sqrt(static_cast<long double>(uint32_t(s)));
  const float c = static_cast<float>(static_cast<long double>(t) / (len * 4.25f));
  long k = std::lrintl(static_cast<long double>(c) * 1000.0f);
  // Only a normal whose squared length wrapped can leave the table.
  if (k < -1000) k = -1000;
  if (k > 1000) k = 1000;
  return int32_t(k) + 1000;
}

uint8_t TorusShade(int32_t nx, int32_t ny, int32_t nz) {
  return ShadeTable[TorusShadeIndex(nx, ny, nz)];
}

uint8_t TorusDrawingMode() {
  return DrawingMode;
}
void SetTorusDrawingMode(uint8_t mode) {
  DrawingMode = mode;
}

void TorusSetUp() {
  HeapMark = runtime::Mark();
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  ShadeTable = RequestBlock<uint8_t>(kTableBytes);
  // Still in text mode: a file error's message stays readable.
  LoadTorusNormals();
  LoadTorusShadeTable();
  SetVideoMode(1);
  SetTorusPalette();
  BufSeg = AllocFrameBuffer();
  DrawingMode = 3;
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  StartTimer(TorusTick, kTickHz);
}

void TorusDrawFrame() {
  ClearBuffer(BufSeg);
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  RotateVectors(TorusMesh.vertices, Work, kVertexCount, ax, ay, az);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  ProjectVectors(Work, kVertexCount, 8, 300);
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  FillDepth();
  SortByDepth(Depth, kFaceCount);
  for (uint16_t i = 0; i < kFaceCount; ++i) DrawFace(Depth[i].Face);
}

bool TorusEndFrame() {
  const bool done = EndFrame(BufSeg, kEndOrder, Order, Row);
  if (Order == 22) DrawingMode = 1;
  if (Order == 24) DrawingMode = 2;
  return done;
}

void TorusTearDown() {
  StopTimer();
  runtime::Release(HeapMark);
}

uint16_t TorusFrameSegment() {
  return BufSeg;
}

void TorusPart() {
  BeginPart("TorusPart");
  TorusSetUp();
  do {
    TorusDrawFrame();
  } while (!TorusEndFrame());
  TorusTearDown();
}
