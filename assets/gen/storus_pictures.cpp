// Writes StorusBackground (built in) and storus2.PCX (a data file).
#include "assets/lib/emit.h"
#include "assets/lib/pcx.h"
#include "assets/lib/pictures.h"

int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const assets::PalettedPicture texture = assets::MakeStorusTexture();
  assets::WriteFile(dirs.data + "/storus2.PCX",
                    assets::EncodePcx(texture.picture.pixels, texture.palette));
  assets::SourceWriter src(dirs.generated + "/storus_pictures_data.cpp");
  // The size is fixed in the declaration text: more pixels than 64000 would not compile, fewer
  // would leave zeros at the end.
  src.Bytes("const uint8_t StorusBackground[64000]", assets::MakeStorusBackground().pixels);
  // Finish exits with status 1 if closing fails; the destructor alone would close without
  // checking.
  src.Finish();
  return 0;
}
