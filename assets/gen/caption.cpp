// Writes CaptionData (built in): PHONG's caption picture and its palette.
#include <string>
#include <vector>

#include "assets/lib/emit.h"
#include "assets/lib/pictures.h"

// Writes the pixels before the palette because the braced initialiser fills CaptionPictureData in
// member order; both come from one MakeCaption result, so the colour indices and the palette
// belong together.
int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const assets::PalettedPicture caption = assets::MakeCaption();
  assets::SourceWriter src(dirs.generated + "/caption_data.cpp");
  src.Line("const CaptionPictureData CaptionData = {");
  src.Raw("  " + assets::BracedBytes(caption.picture.pixels) + ",\n");
  src.Raw("  " + assets::BracedBytes(caption.palette) + ",\n");
  src.Line("};");
  src.Finish();
  return 0;
}
