// PHONG: one part, the light-mapped object with its caption. It needs no
// coprocessor and tests for none.
#include "musicsync/musicsync.h"
#include "phong/phong_part.h"
#include "render3d/render3d.h"
#include "runtime/program.h"

namespace {

// The load image holds the built-in mesh and the caption picture.
constexpr uint32_t kImageBytes = 64 * 1024;

void PhongMain() {
  LoadCaption();
  Render3DInit();
  MusicSyncInit();
  PhongPart();
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"PHONG", false, 16384, true, kImageBytes, 0};
  runtime::RunProgram(info, PhongMain);
}
