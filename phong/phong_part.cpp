// The PHONG part: 560 vertices and 1120 faces turning at 60 Hz in
// orthographic view, lit by the skull's light map, with the caption copied
// over every frame. The display is mode 13h with scan doubling off and the
// 480-line sync polarity.
#include "phong/phong_part.h"

#include <cstring>

#include "assets/builtin.h"
#include "machine/bios_video.h"
#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "render3d/render3d.h"
#include "runtime/heap.h"

namespace {

constexpr uint16_t kVertexCount = 560;
constexpr uint16_t kFaceCount = 1120;
constexpr uint16_t kEndOrder = 62;
constexpr uint16_t kTickHz = 60;

uint16_t AngleX, AngleY, AngleZ;
machine::FarPtr HeapMark;
Vec3* Work;
Vec3* Normals;
Vec3* RotNormals;
DepthEntry* Depth;
int16_t* SinBuf;
uint8_t* LightMap;
uint16_t BufSeg;
Vec3 EnvVectorU, EnvVectorV;
uint16_t Order, Row;
uint16_t CaptionSeg;

// The skull's tick procedure, on PHONG's own angles.
void SkullTick() {
  AngleX = StepAngle(AngleX, 3);
  AngleY = StepAngle(AngleY, 9);
  AngleZ = StepAngle(AngleZ, 5);
}

void LoadPhongNormals() { LoadDataFile("PHONGB03.NOR", Normals, kVertexCount * 12u); }
void LoadSinTable() { LoadDataFile("TABLE.SIN", SinBuf, 512); }
void SetCaptionPalette() { SetStoredPalette(CaptionData.palette); }

void SetUpDisplay() {
  machine::BiosSetMode(0x12);
  SetVideoMode(1);
  DisableScanDoubling();
  Set480LineSync();
}

void SetUpPart() {
  HeapMark = runtime::Mark();
  Depth = RequestBlock<DepthEntry>(kFaceCount * 6u);
  Work = RequestBlock<Vec3>(kVertexCount * 12u);
  Normals = RequestBlock<Vec3>(kVertexCount * 12u);
  RotNormals = RequestBlock<Vec3>(kVertexCount * 12u);
  SinBuf = RequestBlock<int16_t>(512);
  // Still in text mode: a file error's message stays readable.
  LoadPhongNormals();
  LightMap = AllocMap();
  BufSeg = AllocFrameBuffer();
  SetUpDisplay();
  SetCaptionPalette();
  LoadSinTable();
  BuildLightMap(LightMap, SinBuf);
  SetPaletteRamp(0, 0, 12, 0, 0, 32, 1, 49);
  SetPaletteRamp(0, 0, 32, 32, 32, 48, 50, 63);
  AngleX = AngleY = AngleZ = 0;
  InitSinCos(10);
  EnvVectorU = Vec3{-1512, 0, 0};
  EnvVectorV = Vec3{-1512, 0, 0};
  StartTimer(SkullTick, kTickHz);
}

void DrawPhongFrame() {
  ClearBuffer(BufSeg);
  RotateVectors(PhongMesh.vertices, Work, kVertexCount, AngleX, AngleY, AngleZ);
  RotateVectors(Normals, RotNormals, kVertexCount, AngleX, AngleY, AngleZ);
  // No projection: a rotated vertex lies at (180 + X, 100 + Y).
  TranslateVectors(Work, kVertexCount, 180, 100, 0);
  DrawMeshFrame(MeshFrame{PhongMesh.faces, kFaceCount, Work, RotNormals, Depth, EnvVectorU,
                          EnvVectorV, BufSeg, LightMap});
  CopyCaption(CaptionSegment(), BufSeg);
}

}  // namespace

void CopyCaption(uint16_t src_seg, uint16_t dst_seg) {
  const uint8_t* src = machine::SegBase(src_seg);
  uint8_t* dst = machine::SegBase(dst_seg);
  // 23 four-byte moves and one byte a row, every byte unchanged.
  for (uint16_t row = 0; row < 80; ++row) {
    std::memcpy(dst + row * 320, src + row * 320, 93);
  }
}

void LoadCaption() { CaptionSeg = runtime::PlaceStatic(&CaptionData, sizeof CaptionData).seg; }
uint16_t CaptionSegment() { return CaptionSeg; }

void PhongSetUp() { SetUpPart(); }
void PhongDrawFrame() { DrawPhongFrame(); }
uint16_t PhongFrameSegment() { return BufSeg; }

void PhongTearDown() {
  StopTimer();
  runtime::Release(HeapMark);
  machine::BiosSetMode(0x03);
}

void PhongPart() {
  BeginPart("PhongPart");
  PhongSetUp();
  do {
    PhongDrawFrame();
  } while (!EndFrame(BufSeg, kEndOrder, Order, Row));
  PhongTearDown();
}
