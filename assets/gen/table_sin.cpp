// TABLE.SIN: the 256 weights of the light map's rows and columns, a half sine
// wave that is brightest in the middle (256 at entries 127 and 128) and falls
// to nearly 0 at both ends, so that the light map peaks at its centre, where
// a normal facing the viewer lands.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "assets/lib/emit.h"

int main(int argc, char** argv) {
  assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) {
    long v = std::lround(256.0 * std::sin(std::numbers::pi * (i + 0.5) / 256.0));
    if (v > 256) v = 256;
    uint16_t w = uint16_t(v);
    bytes.push_back(uint8_t(w & 0xFF));
    bytes.push_back(uint8_t(w >> 8));
  }
  assets::WriteFile(dirs.data + "/TABLE.SIN", bytes);
  assets::SourceWriter src(dirs.generated + "/table_sin_data.cpp");
  src.Line("// TABLE.SIN is a data file only; nothing of it is built in.");
  src.Finish();
  return 0;
}
