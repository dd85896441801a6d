// OBJECTS: the skull, storus2, THING, ENVIRMAP and point-logo parts, one
// after another, each ending on the music position.
#include <cstdint>

#include "musicsync/musicsync.h"
#include "objects/part_frame.h"
#include "render3d/render3d.h"
#include "runtime/program.h"

namespace {

// The load image: the built-in meshes, pictures and points with the code
// around them, below the stack and the heap.
constexpr uint32_t kImageBytes = 200 * 1024;

void ObjectsMain() {
  // The linked modules' start-ups do no work; the PCX reader and the two
  // background pictures have none.
  Render3DInit();
  MusicSyncInit();
  SkullPart();
  StorusPart();
  ThingPart();
  EnvMapPart();
  PointLogoPart();
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"OBJECTS", true, 16384, true, kImageBytes, 0};
  runtime::RunProgram(info, ObjectsMain);
}
