// PHONG's caption: a 93x80 box with a double frame on a dark ground and
// five centred lines of outlined italic capitals, each letter with a white
// glint at its upper left. The rest of the 320-pixel-wide picture is 0.
#include <algorithm>
#include <string>

#include "assets/lib/letters.h"
#include "assets/lib/pictures.h"

namespace assets {
namespace {

constexpr int kLinePitch = 15;
const char* const kLines[] = {"320X400", "PHONG", "WITH ~", "NUMBER OF", "POLYS"};
constexpr int kLineCount = 5;

Palette6 CaptionPalette() {
  Palette6 pal = BlackPalette();
  SetColour(pal, kCaptionOuter, {63, 63, 63});
  SetColour(pal, kCaptionInner, {15, 30, 23});
  SetColour(pal, kCaptionGround, {0, 11, 11});
  SetColour(pal, kCaptionOutline, {0, 0, 0});
  SetColour(pal, kCaptionBody, {33, 33, 33});
  return pal;
}

void DrawFrame(IndexedPicture& p) {
  for (int y = 0; y < kCaptionHeight; ++y) {
    for (int x = 0; x < kCaptionWidth; ++x) {
      const bool outer = y == 0 || y == kCaptionHeight - 1 || x == 0 || x == kCaptionWidth - 1;
      const bool inner = y == 1 || y == kCaptionHeight - 2 || x == 1 || x == kCaptionWidth - 2;
      p.At(x, y) = outer ? kCaptionOuter : inner ? kCaptionInner : kCaptionGround;
    }
  }
}

// The glint of a letter: its first pixel from the top left (top row first)
// and the letter's pixels right of and below it.
bool Glint(const TextMask& m, int x, int y) {
  const int l = m.At(x, y);
  for (int gy = 0; gy < m.height; ++gy) {
    for (int gx = 0; gx < m.width; ++gx) {
      if (m.At(gx, gy) != l) continue;
      return (x == gx && y == gy) || (x == gx + 1 && y == gy) || (x == gx && y == gy + 1);
    }
  }
  return false;
}

void DrawLine(IndexedPicture& p, const TextMask& m, int top) {
  // Centred on the columns the letters really use (the slant leaves some
  // of the mask's columns empty).
  int used_left = m.width, used_right = 0;
  for (int y = 0; y < m.height; ++y) {
    for (int x = 0; x < m.width; ++x) {
      if (m.At(x, y)) used_left = std::min(used_left, x), used_right = std::max(used_right, x);
    }
  }
  const int left = (kCaptionWidth - (used_right + used_left + 1)) / 2;
  for (int y = -1; y <= m.height; ++y) {
    for (int x = -1; x <= m.width; ++x) {
      const int px = left + x, py = top + y;
      if (m.At(x, y)) {
        p.At(px, py) = Glint(m, x, y) ? kCaptionHighlight : kCaptionBody;
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) edge |= m.At(x + dx, y + dy) != 0;
      }
      if (edge) p.At(px, py) = kCaptionOutline;
    }
  }
}

}  // namespace

PalettedPicture MakeCaption() {
  PalettedPicture out{BlankPicture(320, kCaptionHeight, 0), CaptionPalette()};
  DrawFrame(out.picture);
  const int block = (kLineCount - 1) * kLinePitch + kGlyphHeight;
  const int first = 2 + (kCaptionHeight - 4 - block) / 2;
  for (int i = 0; i < kLineCount; ++i)
    DrawLine(out.picture, ItalicLine(kLines[i]), first + i * kLinePitch);
  return out;
}

}  // namespace assets
