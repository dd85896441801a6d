// Our own drawn capitals for the caption: 9 rows high, strokes two pixels
// wide, set in italic by shifting the rows to the right towards the top.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

constexpr int kGlyphHeight = 9;

// Rows of '#' (letter) and '.' (ground), every row as wide as the glyph.
struct Glyph {
  char code;
  int width;
  const char* rows[kGlyphHeight];
};

// The glyph of c: the capitals and digits the caption needs, ' ' and '~'
// (an infinity sign); nullptr for anything else.
const Glyph* FindGlyph(char c);

// One line of italic text as a mask: 0 where no letter is, else 1 + the
// index of the letter in the text. Letters stand two pixels apart (room
// for an outline between them), a space is three pixels wide.
struct TextMask {
  int width = 0;
  int height = kGlyphHeight;
  std::vector<int> letter;
  int At(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height
               ? 0
               : letter[size_t(y) * size_t(width) + size_t(x)];
  }
};
// Exits the generator with a message when text holds a character without
// a glyph.
TextMask ItalicLine(const std::string& text);

}  // namespace assets
