// Writes LogoPoints and PointLogoPalette (both built in).
#include "assets/lib/emit.h"
#include "assets/lib/pictures.h"

// Puts both arrays into one source file; their names and sizes are literal text that must agree
// with the extern declarations in builtin.h.
int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  assets::SourceWriter src(dirs.generated + "/logo_points_data.cpp");
  src.Bytes("const uint8_t LogoPoints[2304 * 3]", assets::MakeLogoPoints());
  src.Bytes("const uint8_t PointLogoPalette[768]", assets::MakePointLogoPalette());
  src.Finish();
  return 0;
}
