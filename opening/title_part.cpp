// The title part: PRESENTS, then NOT!, each drawn once into the shown page of
// the unchained 320x400 mode, in the middle half of the screen; the picture
// changes at order 11 and the part ends at order 12.
#include "opening/title_part.h"

#include <cstdint>

#include "assets/opening_pictures.h"
#include "machine/bios_video.h"
#include "musicsync/musicsync.h"
#include "objects/shared/part_routines.h"
#include "opening/parts.h"
#include "opening/planar_vga.h"

namespace {

uint16_t Order, Row;

// Mode 12h first, then the unchained mode (which clears all video memory),
// the picture's palette and the picture in rows 100..299 of page 0.
void ShowTitle(const OpeningPictureData& picture) {
  machine::BiosSetMode(0x12);
  SetPlanarMode(1);  // mode 1 at its own size is always accepted
  LoadPalette(picture.palette);
  DrawBitmapTransparent(picture.pixels, 0, 100, 320, 200);
}

// Reads the position at least once, and again until the order is order.
void WaitForOrder(uint16_t order) {
  do {
    GetMusicPos(Order, Row);
  } while (Order != order);
}

}  // namespace

void LoadPalette(const uint8_t* Pal) {
  SetStoredPalette(Pal);
}

void TitlePart() {
  ShowTitle(PresentsPicture);
  WaitForOrder(11);
  ShowTitle(NotPicture);
  WaitForOrder(12);
}
