// The skull: a built-in mesh of 703 vertices and 1243 faces turning on
// black, lit by a light map from TABLE.SIN through its rotated normals.
#include "assets/builtin.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertexCount = 703;
constexpr uint16_t kFaceCount = 1243;
// Index of the record where the faces begin, as UnpackSkullMesh reads them. It is one less than
// kVertexCount, so record 702 is read both as the last vertex and as face 0.
constexpr uint16_t kVertexRecords = 702;
constexpr uint16_t kEndOrder = 35;
constexpr uint16_t kTickHz = 30;

// Shared with the timer: SkullTick changes the angles while DrawFrame may be running.
uint16_t AngleX, AngleY, AngleZ;
// Heap level from before the first request. Releasing to it gives back all the blocks below at
// once, and the pointers are dead from then on.
machine::FarPtr HeapMark;
Vec3* Vertices;
Face* Faces;
Vec3* Work;
Vec3* Normals;
Vec3* RotNormals;
DepthEntry* Depth;
int16_t* SinBuf;
uint8_t* LightMap;
uint16_t BufSeg;
Vec3 EnvVectorU, EnvVectorV;
uint16_t Order, Row;

// A stored word less 1000, in 16 bits, read as signed.
int32_t MeshValue(uint16_t word) {
  // The bias lets unsigned words hold negative values: 1000 becomes 0, 0 becomes -1000, and 40000
  // becomes 39000, which wraps to -26536.
  return fixed::Wrap16(int32_t(word) - 1000);
}

void SkullTick() {
  AngleX = StepAngle(AngleX, 3);
  AngleY = StepAngle(AngleY, 9);
  AngleZ = StepAngle(AngleZ, 5);
}

void LoadSkullNormals() {
  LoadDataFile("SKULL.NOR", Normals, kVertexCount * 12u);
}
void LoadSinTable() {
  LoadDataFile("TABLE.SIN", SinBuf, 512);
}

// The order matters: the mark comes before any request, the blocks before the loads that fill
// them, and the timer last, so that no tick moves the angles before they are zeroed.
void SetUp() {
  HeapMark = runtime::Mark();
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  SinBuf = RequestBlock<int16_t>(512);
  Faces = RequestBlock<Face>(kFaceCount * 12u);
  Vertices = RequestBlock<Vec3>(kVertexCount * 12u);
  LightMap = AllocMap();
  UnpackSkullMesh(Vertices, Faces);
  // Still in text mode: a file error's message stays readable.
  LoadSkullNormals();
  // BuildLightMap reads all 256 words of the table, so this load has to come first.
  LoadSinTable();
  BuildLightMap(LightMap, SinBuf);
  BufSeg = AllocFrameBuffer();
  SetVideoMode(1);
  SetLightMapPalette();
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  EnvVectorU = Vec3{-1512, 0, 0};
  // Under the EnvCoordV rule the X slot is multiplied by N.Y, so equal vectors still give U from
  // N.X and V from N.Y.
  EnvVectorV = Vec3{-1512, 0, 0};
  StartTimer(SkullTick, kTickHz);
}

void DrawFrame() {
  ClearBuffer(BufSeg);
  // One sample per frame, so the noted angles and the vertex rotation agree even if a tick falls
  // between them.
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  // Rotating from Vertices into Work leaves the mesh untouched, so rounding does not build up from
  // frame to frame.
  RotateVectors(Vertices, Work, kVertexCount, ax, ay, az);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  ProjectVectors(Work, kVertexCount, 8, 1000);
  // Moves the projected origin to the middle of the 320x200 screen, after the projection so that
  // it is not scaled with depth.
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  DrawMeshFrame(MeshFrame{Faces, kFaceCount, Work, RotNormals, Depth, EnvVectorU, EnvVectorV,
                          BufSeg, LightMap});
}

}  // namespace

void UnpackSkullMesh(Vec3* vertices, Face* faces) {
  for (uint16_t v = 0; v < kVertexCount; ++v) {
    const uint16_t* rec = &SkullMesh[v * 3];
    vertices[v] = Vec3{MeshValue(rec[0]), MeshValue(rec[1]), MeshValue(rec[2])};
  }
  for (uint16_t f = 0; f < kFaceCount; ++f) {
    const uint16_t* rec = &SkullMesh[(kVertexRecords + f) * 3];
    faces[f] = Face{MeshValue(rec[0]), MeshValue(rec[1]), MeshValue(rec[2])};
  }
}

void SkullPart() {
  BeginPart("SkullPart");
  SetUp();
  do {
    DrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  // The tick must stop before the part ends, or it would go on stepping the angles.
  StopTimer();
  runtime::Release(HeapMark);
}
