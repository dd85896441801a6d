// ENVIRMAP: a torus turning in front of the built-in swirl, environment-mapped
// with ENVIRMAP.PCX shaded once by the light pattern of TABLE.SIN.
#include <cstring>

#include "assets/builtin.h"
#include "machine/memory.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/pcx.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertexCount = 192;
constexpr uint16_t kFaceCount = 384;
constexpr uint16_t kEndOrder = 49;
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

// Called from the timer interrupt 50 times a second, so the torus turns at the same speed however
// long a frame takes to draw.
void EnvMapTick() {
  AngleX = StepAngle(AngleX, 7);
  AngleY = StepAngle(AngleY, 8);
  AngleZ = StepAngle(AngleZ, 8);
}

void LoadEnvMapNormals() {
  LoadDataFile("ENVIRMAP.NOR", Normals, kVertexCount * 12u);
}
void LoadSinTable() {
  // 512 bytes are 256 words, one for each row and column index of the shaded texture.
  LoadDataFile("TABLE.SIN", SinBuf, 512);
}

void SetUp() {
  // Taken before the first request, so that one Release at the end of the part gives back the
  // blocks requested below.
  HeapMark = runtime::Mark();
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  SinBuf = RequestBlock<int16_t>(512);
  LoadEnvMapNormals();
  SetVideoMode(1);
  BufSeg = AllocFrameBuffer();
  LoadPCX("ENVIRMAP.PCX", BufSeg);
  SetPalette(PCXPalette);
  TextureMap = AllocMap();
  LoadSinTable();
  // BufSeg holds the decoded picture only until the first DrawFrame copies the background over it,
  // so the texture must be built here.
  BuildShadedTexture(machine::SegBase(BufSeg), SinBuf, TextureMap);
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  EnvVectorU = Vec3{1512, 0, 0};
  EnvVectorV = Vec3{-1512, 0, 0};
  // Started last, so that no tick moves the angles before they are zeroed.
  StartTimer(EnvMapTick, kTickHz);
}

void DrawFrame() {
  std::memcpy(machine::SegBase(BufSeg), EnvMapBackground, sizeof EnvMapBackground);
  const uint16_t ax = AngleX, ay = AngleY, az = AngleZ;
  NoteFrameAngles(ax, ay, az);
  RotateVectors(EnvMapMesh.vertices, Work, kVertexCount, ax, ay, az);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  ProjectVectors(Work, kVertexCount, 8, 350);
  // Added after projection, so that perspective is taken about the origin; (160, 100) is the
  // middle of the 320x200 frame.
  TranslateVectors(Work, kVertexCount, 160, 100, 0);
  DrawMeshFrame(MeshFrame{EnvMapMesh.faces, kFaceCount, Work, RotNormals, Depth, EnvVectorU,
                          EnvVectorV, BufSeg, TextureMap});
}

}  // namespace

// Takes the left 256 columns of a 320x200 picture. Rows 200 to 255 repeat row 199, so row 210
// reads from offset 63680, inside the frame.
void BuildShadedTexture(const uint8_t* frame, const int16_t* sin_buf, uint8_t* texture) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* row = frame + (i < 200 ? i : 199) * 320;
    for (int j = 0; j < 256; ++j) {
      const uint32_t light = LightValue(sin_buf[i], sin_buf[j]);
      texture[i * 256 + j] = uint8_t((row[j] * light) & 0xFF);
    }
  }
}

void EnvMapPart() {
  BeginPart("EnvMapPart");
  SetUp();
  do {
    DrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  // Takes EnvMapTick off the interrupt before the part returns.
  StopTimer();
  runtime::Release(HeapMark);
}
