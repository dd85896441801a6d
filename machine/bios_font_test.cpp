// The machine font: every printable character drawn and told apart, the
// space blank, the line and block characters where their strokes belong.
#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <string>

#include "machine/vga_internal.h"

namespace machine {
namespace {

// Treats the 8x8 font as 256 glyphs of eight bytes, one byte a row with bit 7 leftmost, and checks
// it by properties of the shapes. GlyphOf copies a glyph into a string of explicit length, so zero
// rows count and glyphs can be compared or kept in a set; Bits counts the lit pixels.
std::string GlyphOf(int c) {
  return std::string(reinterpret_cast<const char*>(BiosFont8x8() + 8 * c), 8);
}

int Bits(int c) {
  int n = 0;
  // std::popcount takes unsigned types only, hence the cast.
  for (char b : GlyphOf(c)) n += std::popcount(uint8_t(b));
  return n;
}

TEST(BiosFont, PrintableCharactersAreDrawnAndDistinct) {
  std::set<std::string> seen;
  for (int c = 0x21; c <= 0x7E; ++c) {
    EXPECT_GE(Bits(c), 2) << char(c);
    EXPECT_TRUE(seen.insert(GlyphOf(c)).second) << "same glyph as another: " << char(c);
  }
  EXPECT_EQ(Bits(' '), 0);
}

TEST(BiosFont, LettersLeaveTheRightColumnFreeAsASpacer) {
  for (int c = 'A'; c <= 'Z'; ++c)
    for (char row : GlyphOf(c)) EXPECT_EQ(uint8_t(row) & 1, 0) << char(c);
}

TEST(BiosFont, LineCharactersReachTheCellEdgesTheyConnectTo) {
  const uint8_t* f = BiosFont8x8();
  const uint8_t* vertical = f + 8 * 0xB3;
  EXPECT_TRUE(vertical[0] && vertical[7]);
  const uint8_t* horizontal = f + 8 * 0xC4;
  bool full_row = false;
  // The line may sit in any row, but must span all eight columns to join its neighbours.
  for (int r = 0; r < 8; ++r) full_row |= horizontal[r] == 0xFF;
  EXPECT_TRUE(full_row);
  const uint8_t* corner = f + 8 * 0xDA;  // down and right
  EXPECT_EQ(corner[0], 0);
  EXPECT_NE(corner[7], 0);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(f[8 * 0xDB + r], 0xFF);
  EXPECT_GT(Bits(0xB2), Bits(0xB1));
  EXPECT_GT(Bits(0xB1), Bits(0xB0));
}

TEST(BiosFont, AccentedLettersKeepTheirBase) {
  const std::string e = GlyphOf('e'), e_acute = GlyphOf(0x82);
  // Rows 2 to 7 must match; the accent has rows 0 and 1.
  EXPECT_EQ(e.substr(2), e_acute.substr(2));
  EXPECT_NE(e_acute[0], 0);
}

}  // namespace
}  // namespace machine
