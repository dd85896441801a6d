// Writes THING.PCX (a data file). The generated source holds nothing: the
// THING part has no built-in picture.
#include "assets/lib/emit.h"
#include "assets/lib/pcx.h"
#include "assets/lib/pictures.h"

int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const assets::PalettedPicture texture = assets::MakeThingTexture();
  assets::WriteFile(dirs.data + "/THING.PCX",
                    assets::EncodePcx(texture.picture.pixels, texture.palette));
  assets::SourceWriter src(dirs.generated + "/thing_picture_data.cpp");
  src.Line("// THING.PCX is a data file; nothing is built in.");
  src.Finish();
  return 0;
}
