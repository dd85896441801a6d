// Writes CreditsPicture (built in): GORMLINT's two credit blocks. Each line
// is drawn upright in our own capitals at twice their size, white, with a
// one-pixel edge whose grey darkens from the top of the line to its bottom.
#include "assets/credits_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/lib/emit.h"
#include "assets/lib/letters.h"
#include "assets/lib/picture.h"

namespace {

constexpr int kScale = 2;
constexpr int kGap = 2;  // between letters, before scaling

// Capitals the shared set lacks, drawn here in the same style.
// clang-format off
const assets::Glyph kExtra[] = {
  {'A', 7, {"..###..", ".##.##.", "##...##", "##...##", "##...##", "#######", "##...##", "##...##", "##...##"}},
  {'C', 7, {".#####.", "##...##", "##.....", "##.....", "##.....", "##.....", "##.....", "##...##", ".#####."}},
  {'D', 7, {"######.", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "##...##", "######."}},
};
// clang-format on

// Role headings and neutral words: the heading first, then its lines.
const char* const kLines[5] = {"CODE", "THE MACHINE", "THE RUN TIME", "PICTURES", "DRAWN HERE"};

const assets::Glyph& GlyphOf(char c) {
  for (const assets::Glyph& g : kExtra) {
    if (g.code == c) return g;
  }
  const assets::Glyph* g = assets::FindGlyph(c);
  if (!g) {
    std::fprintf(stderr, "credits_picture: no glyph for '%c'\n", c);
    std::exit(1);
  }
  return *g;
}

// The unscaled mask of one line: true where a letter is.
struct Mask {
  int width = 0;
  std::vector<bool> on;
  bool At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= assets::kGlyphHeight) return false;
    return on[size_t(y) * size_t(width) + size_t(x)];
  }
};

Mask LineMask(const std::string& text) {
  Mask m;
  for (size_t i = 0; i < text.size(); ++i) m.width += (i ? kGap : 0) + GlyphOf(text[i]).width;
  m.on.assign(size_t(m.width) * assets::kGlyphHeight, false);
  int left = 0;
  for (char c : text) {
    const assets::Glyph& g = GlyphOf(c);
    for (int y = 0; y < assets::kGlyphHeight; ++y) {
      for (int x = 0; x < g.width; ++x) {
        if (g.rows[y][x] == '#') m.on[size_t(y) * size_t(m.width) + size_t(left + x)] = true;
      }
    }
    left += g.width + kGap;
  }
  return m;
}

bool Letter(const Mask& m, int sx, int sy) {
  if (sx < 0 || sy < 0) return false;
  return m.At(sx / kScale, sy / kScale);
}

// Draws a line centred across the picture, the letters filling its rows
// but one edge row above and below.
void DrawLine(assets::IndexedPicture& p, const std::string& text, credits::LineRows rows) {
  const Mask m = LineMask(text);
  const int w = m.width * kScale, h = assets::kGlyphHeight * kScale;
  const int left = (320 - w) / 2;
  const int top = rows.first + (rows.last - rows.first + 1 - h) / 2;
  for (int sy = -1; sy <= h; ++sy) {
    const int grey =
        credits::kEdgeLast - (sy + 1) * (credits::kEdgeLast - credits::kEdgeFirst) / (h + 1);
    for (int sx = -1; sx <= w; ++sx) {
      uint8_t& px = p.At(left + sx, top + sy);
      if (Letter(m, sx, sy)) {
        px = credits::kLetter;
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) edge |= Letter(m, sx + dx, sy + dy);
      }
      if (edge) px = uint8_t(grey);
    }
  }
}

void DrawRules(assets::IndexedPicture& p) {
  for (int row : credits::kRuleRows) {
    for (int x = row == 169 ? 2 : 1; x <= 318; ++x) p.At(x, row) = credits::kRule;
  }
}

assets::Palette6 CreditsPalette() {
  assets::Palette6 pal = assets::BlackPalette();
  assets::SetColour(pal, credits::kLetter, {63, 63, 63});
  assets::SetColour(pal, credits::kRule, {52, 0, 0});
  for (int i = 0; i < 5; ++i) {
    const uint8_t v = uint8_t(12 + 10 * i);
    assets::SetColour(pal, credits::kEdgeFirst + i, {v, v, v});
  }
  return pal;
}

}  // namespace

int main(int argc, char** argv) {
  const assets::GenDirs dirs = assets::ParseGenArgs(argc, argv);
  assets::IndexedPicture pic = assets::BlankPicture(320, 200, 0);
  for (int i = 0; i < 5; ++i) DrawLine(pic, kLines[i], credits::kTextRows[i]);
  DrawRules(pic);
  assets::SourceWriter src(dirs.generated + "/credits_picture_data.cpp");
  src.Line("#include \"assets/credits_picture.h\"");
  src.Line("");
  src.Line("const CreditsPictureData CreditsPicture = {");
  src.Raw("  " + assets::BracedBytes(pic.pixels) + ",\n");
  src.Raw("  " + assets::BracedBytes(CreditsPalette()) + ",\n");
  src.Line("};");
  src.Finish();
  return 0;
}
