// Renders OPENING's built-in pictures to PNG files for a look:
// preview_opening_pictures OUT_DIR. The logo is shown as mode 13h shows it
// (each pixel 2x2), the title words as the 400-line mode shows them (each
// pixel two wide and one high, in the middle half of the screen).
#include "assets/opening_pictures.h"

#include <cstdio>
#include <string>
#include <vector>

#include "machine/png.h"

namespace {

uint8_t Eight(uint8_t v) {
  return uint8_t((v * 255 + 31) / 63);
}

bool Save(const std::string& path, const OpeningPictureData& pic, int rows, int y_scale, int top) {
  std::vector<uint8_t> rgb(size_t(640) * size_t(rows) * 3, 0);
  for (int y = 0; y < 200 * y_scale; ++y) {
    for (int x = 0; x < 640; ++x) {
      const uint8_t c = pic.pixels[(y / y_scale) * 320 + x / 2];
      uint8_t* out = &rgb[(size_t(top + y) * 640 + size_t(x)) * 3];
      for (int k = 0; k < 3; ++k) out[k] = Eight(pic.palette[c * 3 + k]);
    }
  }
  if (!machine::WritePng(path, rgb.data(), 640, rows)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: preview_opening_pictures OUT_DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = Save(dir + "/logo.png", LogoPicture, 400, 2, 0);
  ok = Save(dir + "/presents.png", PresentsPicture, 400, 1, 100) && ok;
  ok = Save(dir + "/not.png", NotPicture, 400, 1, 100) && ok;
  return ok ? 0 : 1;
}
