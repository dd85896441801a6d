// Writes CaptionData (built in): PHONG's caption picture and its palette.
#include <string>
#include <vector>

#include "assets/lib/emit.h"
#include "assets/lib/pictures.h"

namespace {

// The braced list of bytes of one member of an aggregate initialiser.
std::string BracedBytes(const std::vector<uint8_t>& data) {
  std::string s = "{";
  for (size_t i = 0; i < data.size(); ++i) {
    s += (i % 24 == 0 ? "\n    " : "") + std::to_string(unsigned(data[i])) + ",";
  }
  return s + "\n  }";
}

}  // namespace

int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const assets::PalettedPicture caption = assets::MakeCaption();
  assets::SourceWriter src(dirs.generated + "/caption_data.cpp");
  src.Line("const CaptionPictureData CaptionData = {");
  src.Raw("  " + BracedBytes(caption.picture.pixels) + ",\n");
  src.Raw("  " + BracedBytes(caption.palette) + ",\n");
  src.Line("};");
  src.Finish();
  return 0;
}
