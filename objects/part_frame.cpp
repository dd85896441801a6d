// What the part drivers share: the end of a frame and the drawing of an
// environment-mapped mesh.
#include "objects/part_frame.h"

#include <cstdio>
#include <cstdlib>

#include "machine/clock.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"

// Ends and counts a part's frames, logs them on request, and draws an environment-mapped mesh in
// depth order. BeginPart resets the count and the angles, so it has to run before a part's first
// frame; NoteFrameAngles stores the angles that the next FinishFrame logs. DrawMeshFrame uses none
// of this state and works on the caller's arrays.
uint32_t PartFrames = 0;

namespace {

const char* PartName = "";
uint16_t FrameAngles[3];
int64_t FrameAnglesNs = 0;  // when they were read

int LogLevel() {
  // Read once, on the first call, so a later change of the variable has no effect. Text that is
  // not a number counts as 0.
  static const int level = [] {
    const char* v = std::getenv("OBJECTS_LOG_PARTS");
    return v ? std::atoi(v) : 0;
  }();
  return level;
}

// The face's corner numbers (1-based; only the low 16 bits count).
uint16_t Corner(int32_t n) {
  // 0x10003 gives 3. Callers subtract 1 to index the arrays, so corner numbers start at 1.
  return uint16_t(uint32_t(n));
}

}  // namespace

void BeginPart(const char* name) {
  PartFrames = 0;
  PartName = name;
  FrameAngles[0] = FrameAngles[1] = FrameAngles[2] = 0;
  if (LogLevel() < 1) return;
  uint16_t order = 0, row = 0;
  GetMusicPos(order, row);
  std::fprintf(stderr, "part %s %u:%u %lld\n", name, unsigned(order), unsigned(row),
               static_cast<long long>(machine::NowNs()));
}

void NoteFrameAngles(uint16_t ax, uint16_t ay, uint16_t az) {
  FrameAngles[0] = ax;
  FrameAngles[1] = ay;
  FrameAngles[2] = az;
  FrameAnglesNs = machine::NowNs();
}

bool EndFrame(uint16_t buf_seg, uint16_t end_order, uint16_t& order, uint16_t& row) {
  // The copy comes first, so the music position is read after it and includes the time it took.
  CopyBufferToScreen(buf_seg);
  return FinishFrame(end_order, order, row);
}

bool FinishFrame(uint16_t end_order, uint16_t& order, uint16_t& row) {
  ++PartFrames;
  GetMusicPos(order, row);
  if (LogLevel() >= 2) {
    std::fprintf(stderr, "frame %s %u %lld %u:%u %u %u %u\n", PartName, unsigned(PartFrames),
                 static_cast<long long>(FrameAnglesNs), unsigned(order), unsigned(row),
                 unsigned(FrameAngles[0]), unsigned(FrameAngles[1]), unsigned(FrameAngles[2]));
  }
  // Any row of end_order ends the part. The test follows the drawing, so a part begun there still
  // draws one frame.
  return order == end_order;
}

void DrawMeshFrame(const MeshFrame& m) {
  for (uint16_t f = 0; f < m.face_count; ++f) {
    const Face& face = m.faces[f];
    int32_t sum = m.work[Corner(face.A) - 1].Z;
    sum = fixed::Add32(sum, m.work[Corner(face.B) - 1].Z);
    sum = fixed::Add32(sum, m.work[Corner(face.C) - 1].Z);
    // The sort moves the entries, so each carries its 1-based face number. Three corners at Z 500
    // give the key 1500.
    m.depth[f] = DepthEntry{uint16_t(f + 1), sum};
  }
  SortByDepth(m.depth, m.face_count);
  for (uint16_t k = 0; k < m.face_count; ++k) {
    const Face& face = m.faces[m.depth[k].Face - 1];
    const uint16_t a = Corner(face.A) - 1, b = Corner(face.B) - 1, c = Corner(face.C) - 1;
    const int16_t xa = fixed::Wrap16(m.work[a].X), ya = fixed::Wrap16(m.work[a].Y);
    const int16_t xb = fixed::Wrap16(m.work[b].X), yb = fixed::Wrap16(m.work[b].Y);
    const int16_t xc = fixed::Wrap16(m.work[c].X), yc = fixed::Wrap16(m.work[c].Y);
    // A winding of exactly 0 is not skipped.
    if (TriangleWinding(xa, ya, xb, yb, xc, yc) > 0) continue;
    DrawTexturedTriangle(xa, ya, xb, yb, xc, yc, EnvCoordU(m.env_u, m.normals[a]),
                         EnvCoordV(m.env_v, m.normals[a]), EnvCoordU(m.env_u, m.normals[b]),
                         EnvCoordV(m.env_v, m.normals[b]), EnvCoordU(m.env_u, m.normals[c]),
                         EnvCoordV(m.env_v, m.normals[c]), m.buf_seg, m.texture);
  }
}
