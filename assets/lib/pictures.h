// The built-in pictures, the PCX pictures, the point logo and the caption,
// as their generators make them. Each maker is deterministic.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/lib/picture.h"

namespace assets {

struct PalettedPicture {
  IndexedPicture picture;
  Palette6 palette;
};

// storus2 part: the background (colours 1..51) and storus2.PCX, whose
// palette also colours the background.
constexpr int kStorusBackFirst = 1, kStorusBackLast = 51;
constexpr int kStorusSkyFirst = 52, kStorusSkyLast = 135;
constexpr int kStorusGroundFirst = 136, kStorusGroundLast = 215;
constexpr int kStorusSunFirst = 216, kStorusSunLast = 255;
IndexedPicture MakeStorusBackground();
PalettedPicture MakeStorusTexture();

// THING part: THING.PCX.
PalettedPicture MakeThingTexture();

// ENVIRMAP part: ENVIRMAP.PCX holds only the levels 1..3, so a level times
// a light value 0..63 stays within the brightness ramp 0..189; the
// background uses colours 195..241 of the same palette.
constexpr int kEnvLevelMax = 3;
constexpr int kEnvRampLast = 189;
constexpr int kEnvBackFirst = 195, kEnvBackLast = 241;
PalettedPicture MakeEnvMapTexture();
IndexedPicture MakeEnvMapBackground();

// Point logo part: 2304 points of X, Y, Z bytes (value + 128) and the
// palette of the part.
constexpr int kLogoPointCount = 2304;
std::vector<uint8_t> MakeLogoPoints();
Palette6 MakePointLogoPalette();

// PHONG: the caption picture (320x80) and its palette.
constexpr int kCaptionWidth = 93, kCaptionHeight = 80;
constexpr uint8_t kCaptionOuter = 160, kCaptionInner = 161, kCaptionGround = 162;
constexpr uint8_t kCaptionOutline = 163, kCaptionBody = 164, kCaptionHighlight = 160;
PalettedPicture MakeCaption();

}  // namespace assets
