// OPENING: the logo, title, dot-shaded ring, ribbon, torus and zoom parts,
// one after another, each ending on the music position. It needs a
// coprocessor and ends in mode 13h on the zoom part's last frame.
#include <cstdint>

#include "musicsync/musicsync.h"
#include "opening/parts.h"
#include "render3d/render3d.h"
#include "runtime/program.h"

namespace {

// The load image: the three built-in pictures (64,768 bytes each), the
// meshes and the code around them, below the stack and the heap.
constexpr uint32_t kImageBytes = 224 * 1024;

void OpeningMain() {
  // The module start-ups in link order: the logo picture's (none),
  // MusicSync's, the two title pictures' (none), Render3D's.
  MusicSyncInit();
  Render3DInit();
  LogoPart();
  TitlePart();
  DotShadePart();
  RibbonPart();
  TorusPart();
  ZoomPart();
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"OPENING", true, 16384, true, kImageBytes, 0};
  runtime::RunProgram(info, OpeningMain);
}
