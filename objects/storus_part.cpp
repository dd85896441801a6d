// storus2: a closed free-form tube turning in front of a built-in picture,
// environment-mapped with storus2.PCX through its rotated normals. Its two
// loaders report a missing file in their own words.
#include <cstring>

#include "assets/builtin.h"
#include "machine/bios_video.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/pcx.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"
#include "runtime/console.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/program.h"

namespace {

constexpr uint16_t kVertexCount = 172;
constexpr uint16_t kFaceCount = 344;
constexpr uint16_t kEndOrder = 39;
constexpr uint16_t kTickHz = 50;

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
Vec3* Work;
Vec3* Normals;
Vec3* RotNormals;
DepthEntry* Depth;
int16_t* SinBuf;
uint8_t* TextureMap;
uint16_t BufSeg;
Vec3 EnvVectorU, EnvVectorV;
uint16_t Order, Row;

void StorusTick() {
  AngleX = StepAngle(AngleX, 6);
  AngleY = StepAngle(AngleY, 8);
  AngleZ = StepAngle(AngleZ, 8);
}

// A loader that, when its file cannot be opened, switches to text mode,
// prints its message and ends the program with exit code 1. Errors after the
// open end the program with the run-time error, as every checked read does.
void LoadDataFileOrExit(const char* name, void* block, uint32_t block_bytes, const char* message) {
  runtime::File f;
  const uint16_t open_error = runtime::ResetUnchecked(f, name);
  if (open_error != 0) {
    machine::BiosSetMode(3);
    runtime::WriteLn(message);
    StopTimer();
    runtime::Halt(1);
  }
  const uint32_t size = runtime::FileSize(f);
  runtime::BlockRead(f, block, size < block_bytes ? size : block_bytes);
  runtime::Close(f);
}

void LoadStorusNormalsOrExit() {
  LoadDataFileOrExit("storus2.nor", Normals, kVertexCount * 12u, "File Storus2.nor not found");
}

void LoadSinTableOrExit() {
  LoadDataFileOrExit("TABLE.SIN", SinBuf, 512, "File Table.Sin not found");
}

void SetUp() {
  HeapMark = runtime::Mark();
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  SinBuf = RequestBlock<int16_t>(512);
  LoadStorusNormalsOrExit();
  SetVideoMode(1);
  BufSeg = AllocFrameBuffer();
  LoadPCX("storus2.PCX", BufSeg);
  SetPalette(PCXPalette);
  TextureMap = AllocMap();
  LoadSinTableOrExit();
  BuildTextureFromPicture(machine::SegBase(BufSeg), TextureMap);
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  EnvVectorU = Vec3{1512, 0, 0};
  EnvVectorV = Vec3{-1512, 0, 0};
  StartTimer(StorusTick, kTickHz);
}

void DrawFrame() {
  // The background replaces the clear, every frame.
  std::memcpy(machine::SegBase(BufSeg), StorusBackground, sizeof StorusBackground);
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  RotateVectors(StorusMesh.vertices, Work, kVertexCount, ax, ay, az);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  ProjectVectors(Work, kVertexCount, 8, 600);
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  DrawMeshFrame(MeshFrame{StorusMesh.faces, kFaceCount, Work, RotNormals, Depth, EnvVectorU,
                          EnvVectorV, BufSeg, TextureMap});
}

}  // namespace

void BuildTextureFromPicture(const uint8_t* frame, uint8_t* texture) {
  for (int y = 0; y < 256; ++y) {
    const uint8_t* row = frame + (y < 200 ? y : 199) * 320;
    std::memcpy(texture + y * 256, row, 256);
  }
}

void StorusPart() {
  BeginPart("StorusPart");
  SetUp();
  do {
    DrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  StopTimer();
  runtime::Release(HeapMark);
}
