// THING: a small pulled-out cube turning on black, its texture fixed to the
// surface by the loaded (never rotated) normals. The frame loop adds its own
// step to the angles after every frame, so its speed grows with the frame
// rate.
#include "assets/builtin.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/pcx.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertexCount = 26;
constexpr uint16_t kFaceCount = 48;
constexpr uint16_t kEndOrder = 44;
constexpr uint16_t kTickHz = 50;

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
Vec3* Work;
Vec3* Normals;
DepthEntry* Depth;
uint8_t* TextureMap;
uint16_t BufSeg;
Vec3 EnvVectorU, EnvVectorV;
uint16_t Order, Row;

void ThingTick() {
  AngleX = StepAngle(AngleX, 1);
  AngleY = StepAngle(AngleY, 1);
  AngleZ = StepAngle(AngleZ, 1);
}

void LoadThingNormals() {
  LoadDataFile("THING.NOR", Normals, kVertexCount * 12u);
}

void SetUp() {
  HeapMark = runtime::Mark();
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  LoadThingNormals();
  SetVideoMode(1);
  BufSeg = AllocFrameBuffer();
  LoadPCX("THING.PCX", BufSeg);
  SetPalette(PCXPalette);
  TextureMap = AllocMap();
  BuildTextureFromPicture(machine::SegBase(BufSeg), TextureMap);
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  EnvVectorU = Vec3{1512, 0, 0};
  EnvVectorV = Vec3{-1512, 0, 0};
  StartTimer(ThingTick, kTickHz);
}

void DrawFrame() {
  ClearBuffer(BufSeg);
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  RotateVectors(ThingMesh.vertices, Work, kVertexCount, ax, ay, az);
  ProjectVectors(Work, kVertexCount, 8, 600);
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  DrawMeshFrame(MeshFrame{ThingMesh.faces, kFaceCount, Work, Normals, Depth, EnvVectorU, EnvVectorV,
                          BufSeg, TextureMap});
}

// The frame's own step. The timer interrupt is masked around the three
// read-add-write steps so that a tick falling between the read and the write
// of an angle is not lost: it is delivered right after.
void StepAnglesOnce() {
  machine::DisableInterrupts();
  AngleX = StepAngle(AngleX, 5);
  AngleY = StepAngle(AngleY, 7);
  AngleZ = StepAngle(AngleZ, 9);
  machine::EnableInterrupts();
}

}  // namespace

void ThingPart() {
  BeginPart("ThingPart");
  SetUp();
  do {
    DrawFrame();
    CopyBufferToScreen(BufSeg);
    StepAnglesOnce();
  } while (!FinishFrame(kEndOrder, Order, Row));
  StopTimer();
  runtime::Release(HeapMark);
}
