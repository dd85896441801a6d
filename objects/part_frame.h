// The part drivers of OBJECTS and what they share: the frame's drawing of an
// environment-mapped mesh, its end test, and the pieces of each part that are
// worth checking on their own.
#pragma once
#include <cstdint>

#include "render3d/types.h"

// The five parts, in the order ObjectsMain runs them. Each returns when the
// music order reaches its end order (35, 39, 44, 49, 53).
void SkullPart();
void StorusPart();
void ThingPart();
void EnvMapPart();
void PointLogoPart();

// Frames drawn by the running (or last) part; each part starts it at 0.
extern uint32_t PartFrames;

// Notes a part's start: the frame count goes to 0. For debugging, the
// environment variable OBJECTS_LOG_PARTS sends to standard error a line per
// part start (name, music position, machine time) when it is 1 or more, and
// a line per frame (the angles of its vertex rotation and the machine time
// they were read at) when it is 2 or more.
void BeginPart(const char* name);
// The angles a frame rotates its vertices by, for the frame log.
void NoteFrameAngles(uint16_t ax, uint16_t ay, uint16_t az);

// The end of a frame: the frame buffer to the screen, the music position into
// order and row; true when order is the part's end order.
bool EndFrame(uint16_t buf_seg, uint16_t end_order, uint16_t& order, uint16_t& row);
// EndFrame without the copy, for a part that does more between the two.
bool FinishFrame(uint16_t end_order, uint16_t& order, uint16_t& row);

// One frame's mesh drawing, shared by the textured parts: a depth key per
// face (the sum of its corners' Z), the sort farthest first, and every face
// whose projected corners do not run clockwise drawn as a clipped textured
// triangle, its texture coordinates from the corner normals by the
// environment-map rule.
struct MeshFrame {
  const Face* faces;
  uint16_t face_count;
  const Vec3* work;     // projected and centred vertices
  const Vec3* normals;  // rotated normals, or the loaded ones (THING)
  DepthEntry* depth;
  Vec3 env_u, env_v;
  uint16_t buf_seg;
  const uint8_t* texture;
};
void DrawMeshFrame(const MeshFrame& m);

// Skull: the built-in mesh words (value + 1000) into 703 vertices and 1243
// faces; record 703 serves as vertex 703 and as face 1.
void UnpackSkullMesh(Vec3* vertices, Face* faces);

// storus2 and THING: the 320x200 picture in a frame buffer into a 256x256
// texture, rows 200..255 repeating row 199.
void BuildTextureFromPicture(const uint8_t* frame, uint8_t* texture);

// ENVIRMAP: the picture times the light value of its row and column, modulo 256.
void BuildShadedTexture(const uint8_t* frame, const int16_t* sin_buf, uint8_t* texture);

// Point logo: the built-in points (bytes - 128) as 2304 vectors, and the
// plotting of one frame's points into the frame buffer.
void UnpackLogoPoints(Vec3* points);
uint8_t PointLogoColour(int32_t z);
uint16_t PointLogoOffset(int32_t x, int32_t y);
void PlotLogoPoints(const Vec3* work, uint16_t count, uint16_t buf_seg);
