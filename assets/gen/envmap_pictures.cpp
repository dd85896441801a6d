// Writes EnvMapBackground (built in) and ENVIRMAP.PCX (a data file).
#include "assets/lib/emit.h"
#include "assets/lib/pcx.h"
#include "assets/lib/pictures.h"

// Makes the texture once, so the PCX file gets pixels and palette from the same picture, then
// writes the background as source, pixels only.
int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const assets::PalettedPicture texture = assets::MakeEnvMapTexture();
  assets::WriteFile(dirs.data + "/ENVIRMAP.PCX",
                    assets::EncodePcx(texture.picture.pixels, texture.palette));
  assets::SourceWriter src(dirs.generated + "/envmap_pictures_data.cpp");
  // The declaration is literal text and must agree with builtin.h.
  src.Bytes("const uint8_t EnvMapBackground[64000]", assets::MakeEnvMapBackground().pixels);
  src.Finish();
  return 0;
}
