// Writes OPENING's built-in pictures: LogoPicture (an abstract emblem of a
// ring between two tapered wings, outlined and shadowed, over slate blue,
// with a small dark figure near the lower right corner), PresentsPicture and
// NotPicture (the two title words in extruded capitals seen in perspective).
// Every picture is checked against what the programs rely on before it is
// written: its colour set, where its pixels lie and how many there are.
#include "assets/opening_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "assets/lib/emit.h"
#include "assets/lib/letters.h"
#include "assets/lib/picture.h"

namespace {

using assets::IndexedPicture;
using assets::Palette6;
using assets::Rgb6;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "opening_pictures: %s\n", what);
  std::exit(1);
}

// ---- The logo ----------------------------------------------------------

constexpr double kRingX = 158.5, kRingY = 101.0;

bool InWing(int x, int y, int& t) {
  const int wx = x <= 158 ? x : 317 - x;  // the right wing mirrors the left
  if (wx < 12 || wx > 130) return false;
  t = 2 + (14 * (wx - 12)) / 118;
  return std::abs(y - 101) <= t;
}

double RingRadius(int x, int y) {
  return std::hypot(x - kRingX, y - kRingY);
}

// The emblem's body colour at (x, y), or 0 where the body is not.
uint8_t BodyColour(int x, int y) {
  const double r = RingRadius(x, y);
  if (r <= 20.5) return uint8_t(16 + std::min(7, int(r * 8.0 / 20.5)));  // greens
  if (r >= 26.5 && r <= 42.5) {
    const double turn = (std::atan2(y - kRingY, x - kRingX) + M_PI) / (2.0 * M_PI);
    return uint8_t(24 + int(turn * 12.0) % 12);  // pinks, reds, browns
  }
  if (r < 26.5) return 0;  // the gap between disc and ring
  int t = 0;
  if (!InWing(x, y, t)) return 0;
  const int d = std::abs(y - 101);
  if (d == 0) return 15;  // the white centre line of the wings
  return uint8_t(std::min(14, 8 + int(std::lround(6.0 * (d - 1) / std::max(1, t - 1)))));
}

void DrawEmblem(IndexedPicture& p) {
  IndexedPicture body = assets::BlankPicture(320, 200, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) body.At(x, y) = BodyColour(x, y);
  }
  auto in_body = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < 320 && y < 200 && body.At(x, y) != 0;
  };
  // The black outline one pixel around the body.
  IndexedPicture mark = body;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (body.At(x, y)) continue;
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) edge |= in_body(x + dx, y + dy);
      }
      if (edge) mark.At(x, y) = 5;
    }
  }
  // The shadow to the lower right, darkest next to the emblem.
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (mark.At(x, y)) {
        p.At(x, y) = mark.At(x, y);
        continue;
      }
      for (int k = 1; k <= 3; ++k) {
        if (x - k >= 0 && y - k >= 0 && mark.At(x - k, y - k)) {
          p.At(x, y) = uint8_t(5 - k);
          break;
        }
      }
    }
  }
}

bool InFigure(int x, int y) {
  if (y >= 171 && y <= 181) return std::abs(x - 302.5) <= 5.5 && std::abs(y - 176) <= 5.5;
  if (y < 182 || y > 193) return false;
  return std::abs(x - 302.5) <= 4.0 + 5.5 * (y - 182) / 11.0;
}

// The small figure: a head over a widening body, shaded along its diagonal
// through the grey-blue ramp 64..79.
void DrawFigure(IndexedPicture& p) {
  int lo = 1000, hi = -1;
  for (int y = 171; y <= 193; ++y) {
    for (int x = 293; x <= 312; ++x) {
      if (InFigure(x, y)) lo = std::min(lo, x + y), hi = std::max(hi, x + y);
    }
  }
  for (int y = 171; y <= 193; ++y) {
    for (int x = 293; x <= 312; ++x) {
      if (InFigure(x, y)) p.At(x, y) = uint8_t(64 + (16 * (x + y - lo)) / (hi - lo + 1));
    }
  }
}

Palette6 LogoPalette() {
  Palette6 pal = assets::BlackPalette();
  for (int i = 36; i <= 254; ++i) assets::SetColour(pal, i, {0, 0, 63});
  assets::SetColour(pal, 0, {0, 0, 0});
  assets::SetGradient(pal, 1, 4, {{34, 34, 46}, {12, 12, 23}});
  assets::SetColour(pal, 5, {0, 0, 0});
  assets::SetGradient(pal, 6, 14, {{63, 33, 18}, {52, 10, 6}, {25, 5, 0}});
  assets::SetColour(pal, 15, {63, 63, 63});
  assets::SetGradient(pal, 16, 23, {{8, 22, 6}, {22, 46, 12}, {44, 62, 30}});  // greens
  assets::SetGradient(pal, 24, 29, {{63, 44, 52}, {54, 24, 38}});              // pinks
  assets::SetGradient(pal, 30, 32, {{58, 10, 10}, {40, 4, 4}});                // reds
  assets::SetGradient(pal, 33, 35, {{38, 22, 10}, {22, 12, 4}});               // browns
  assets::SetGradient(pal, 64, 79, {{34, 34, 46}, {0, 0, 0}});
  assets::SetColour(pal, 255, {63, 63, 63});
  return pal;
}

IndexedPicture LogoPixels() {
  IndexedPicture p = assets::BlankPicture(320, 200, 1);
  DrawEmblem(p);
  DrawFigure(p);
  std::set<int> want;
  for (int c : {1, 2, 3, 4, 5}) want.insert(c);
  for (int c = 8; c <= 35; ++c) want.insert(c);
  for (int c = 64; c <= 79; ++c) want.insert(c);
  const std::set<int> got(p.pixels.begin(), p.pixels.end());
  if (got != want) Fail("the logo's colours are not 1..5, 8..35 and 64..79");
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool emblem = y >= 58 && y <= 147 && x >= 11 && x <= 309;
      const bool figure = y >= 171 && y <= 193 && x >= 293 && x <= 312;
      if (!emblem && !figure && p.At(x, y) != 1) Fail("a logo pixel lies outside its areas");
    }
  }
  return p;
}

// ---- The title words -----------------------------------------------------

// The exclamation mark, in the style of the shared capitals.
const assets::Glyph kBang = {'!', 2, {"##", "##", "##", "##", "##", "##", "..", "##", "##"}};

// The word as a mask of glyph cells, letters two cells apart.
struct WordMask {
  int width = 0;
  std::vector<bool> on;
  bool At(double u, double v) const {
    if (u < 0 || v < 0 || u >= width || v >= assets::kGlyphHeight) return false;
    return on[size_t(int(v)) * size_t(width) + size_t(int(u))];
  }
};

WordMask MakeWord(const std::string& text) {
  std::vector<const assets::Glyph*> glyphs;
  for (char c : text) {
    const assets::Glyph* g = c == '!' ? &kBang : assets::FindGlyph(c);
    if (!g) Fail("a title letter has no glyph");
    glyphs.push_back(g);
  }
  WordMask m;
  for (size_t i = 0; i < glyphs.size(); ++i) m.width += (i ? 2 : 0) + glyphs[i]->width;
  m.on.assign(size_t(m.width) * assets::kGlyphHeight, false);
  int left = 0;
  for (const assets::Glyph* g : glyphs) {
    for (int y = 0; y < assets::kGlyphHeight; ++y) {
      for (int x = 0; x < g->width; ++x) {
        if (g->rows[y][x] == '#') m.on[size_t(y) * size_t(m.width) + size_t(left + x)] = true;
      }
    }
    left += g->width + 2;
  }
  return m;
}

struct TitleSpec {
  const char* text;
  double tilt, yaw;  // radians: the top leans back, the word turns
  double distance;   // from the eye to the word's centre, in cells
  double focal;      // pixels per unit of X/Z
  double centre_x, centre_y;
  double stretch;     // the letters' height per cell, in cells of width
  double depth;       // the extrusion, in cells
  int letter_pixels;  // exactly this many pixels are not background
  int first_shade, last_shade;
  int min_x, max_x, min_y, max_y;  // where the letters must lie
};

struct V3 {
  double x, y, z;
};

// Rotation of the word: tilt about X, then yaw about Y; RotT applies its
// transpose (camera space back to word space).
V3 RotT(const TitleSpec& s, V3 a) {
  const double cy = std::cos(s.yaw), sy = std::sin(s.yaw);
  const V3 b{cy * a.x - sy * a.z, a.y, sy * a.x + cy * a.z};  // undo the yaw
  const double ct = std::cos(s.tilt), st = std::sin(s.tilt);
  return {b.x, ct * b.y + st * b.z, -st * b.y + ct * b.z};  // undo the tilt
}

constexpr int kLayers = 400;
constexpr int kNone = kLayers + 1;

// For every screen pixel, the front-most extrusion layer that covers it (0
// is the letters' face) and the face's row there; kNone when none does.
void CastLayers(const TitleSpec& s, const WordMask& m, std::vector<int>& layer,
                std::vector<double>& face_v) {
  layer.assign(64000, kNone);
  face_v.assign(64000, 0.0);
  const V3 c = RotT(s, {0, 0, s.distance});
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const V3 a = RotT(s, {(x + 0.5 - s.centre_x) / s.focal, (y + 0.5 - s.centre_y) / s.focal, 1});
      for (int k = 0; k <= kLayers; ++k) {
        const double w = s.depth * k / kLayers;
        const double t = (w + c.z) / a.z;
        const double u = t * a.x - c.x + m.width / 2.0;
        const double v = (t * a.y - c.y) / s.stretch + 4.5;
        if (m.At(u, v)) {
          layer[size_t(y) * 320 + size_t(x)] = k;
          face_v[size_t(y) * 320 + size_t(x)] = v;
          break;
        }
      }
    }
  }
}

// The word drawn: the exact number of letter pixels are the front-most
// ones (by layer, then in row order), shaded from the lit face down through
// the darkening sides.
IndexedPicture TitlePixels(const TitleSpec& s) {
  const WordMask m = MakeWord(s.text);
  std::vector<int> layer;
  std::vector<double> face_v;
  CastLayers(s, m, layer, face_v);
  std::vector<int> order(64000);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return layer[size_t(a)] < layer[size_t(b)]; });
  if (layer[size_t(order[size_t(s.letter_pixels - 1)])] == kNone)
    Fail("a title word covers too few pixels");
  std::vector<double> field;
  std::vector<int> chosen(order.begin(), order.begin() + s.letter_pixels);
  for (int i : chosen) {
    const int k = layer[size_t(i)];
    field.push_back(k == 0 ? 0.64 + 0.36 * (1.0 - face_v[size_t(i)] / 9.0)
                           : 0.62 * (1.0 - double(k) / kLayers));
  }
  const std::vector<uint8_t> shade = assets::Quantise(field, s.first_shade, s.last_shade);
  IndexedPicture p = assets::BlankPicture(320, 200, 1);
  for (size_t j = 0; j < chosen.size(); ++j) p.pixels[size_t(chosen[j])] = shade[j];
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool inside = x >= s.min_x && x <= s.max_x && y >= s.min_y && y <= s.max_y;
      if (!inside && p.At(x, y) != 1) Fail("a title letter lies outside its area");
    }
  }
  assets::RequireExactly(p.pixels, 1, s.last_shade, s.text);
  return p;
}

Palette6 TitlePalette(int last_shade, Rgb6 dim, Rgb6 bright) {
  Palette6 pal = assets::BlackPalette();
  assets::SetGradient(pal, 2, last_shade, {dim, bright});
  for (int i = last_shade + 1; i <= 255; ++i) assets::SetColour(pal, i, {63, 63, 63});
  return pal;
}

// ---- Output --------------------------------------------------------------

void Emit(assets::SourceWriter& src, const char* name, const IndexedPicture& p,
          const Palette6& pal) {
  src.Line(std::string("const OpeningPictureData ") + name + " = {");
  src.Raw("  " + assets::BracedBytes(p.pixels) + ",\n");
  src.Raw("  " + assets::BracedBytes(pal) + ",\n");
  src.Line("};");
  src.Line("");
}

}  // namespace

int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  const TitleSpec presents{"PRESENTS", 0.45,          0.06, 60.0, 183.0, 159.5, 118.0, 6.3,
                           28.0,       64000 - 34487, 2,    52,   34,    285,   14,    185};
  const TitleSpec not_word{"NOT!", 0.45,          -0.12, 32.0, 215.0, 156.0, 112.0, 2.6,
                           10.0,   64000 - 42530, 2,     51,   41,    264,   18,    176};
  assets::SourceWriter src(dirs.generated + "/opening_pictures_data.cpp");
  src.Line("#include \"assets/opening_pictures.h\"");
  src.Line("");
  Emit(src, "LogoPicture", LogoPixels(), LogoPalette());
  Emit(src, "PresentsPicture", TitlePixels(presents), TitlePalette(52, {1, 0, 2}, {34, 22, 42}));
  Emit(src, "NotPicture", TitlePixels(not_word), TitlePalette(51, {1, 2, 0}, {44, 44, 9}));
  src.Finish();
  return 0;
}
