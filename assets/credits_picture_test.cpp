// The credits picture as GORMLINT relies on it: the colours its pixels use,
// the letters inside the five line ranges, the rules just outside them, and
// the palette entries the program shows.
#include "assets/credits_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Checks the built-in pixels and palette directly, with no drawing code involved. Px does no
// bounds check, so the loops keep x in 0..319 and y in 0..199. LineOfRow and IsRuleRow classify
// rows by the header's tables, which ties those tables and the picture to each other: changing one
// without the other fails here.
uint8_t Px(int x, int y) {
  return CreditsPicture.pixels[y * 320 + x];
}

int LineOfRow(int y) {
  for (int i = 0; i < 5; ++i) {
    if (y >= credits::kTextRows[i].first && y <= credits::kTextRows[i].last) return i;
  }
  return -1;
}

bool IsRuleRow(int y) {
  for (int r : credits::kRuleRows) {
    if (r == y) return true;
  }
  return false;
}

TEST(CreditsPictureTest, UsesOnlyBlackWhiteRuleRedAndTheFiveGreys) {
  // Comparing whole sets fails on a missing colour as well as on an extra one.
  std::set<int> used(std::begin(CreditsPicture.pixels), std::end(CreditsPicture.pixels));
  EXPECT_EQ(used, (std::set<int>{0, 1, 16, 123, 124, 125, 126, 127}));
}

TEST(CreditsPictureTest, LettersAndEdgesLieOnlyInsideTheLineRanges) {
  std::vector<int> letters(5, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t c = Px(x, y);
      if (c == 0 || c == credits::kRule) continue;
      const int line = LineOfRow(y);
      // Must stop the test before the count below, where -1 cast to size_t would index far outside
      // the vector.
      ASSERT_GE(line, 0) << "pixel " << int(c) << " at " << x << "," << y;
      if (c == credits::kLetter) ++letters[size_t(line)];
    }
  }
  for (int i = 0; i < 5; ++i) EXPECT_GT(letters[size_t(i)], 100) << "line " << i;
}

TEST(CreditsPictureTest, EveryLetterPixelIsEdgedNeverTouchingBlack) {
  // The outermost pixels are skipped so that the 3 by 3 neighbourhood stays inside the picture.
  for (int y = 1; y < 199; ++y) {
    for (int x = 1; x < 319; ++x) {
      if (Px(x, y) != credits::kLetter) continue;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const uint8_t n = Px(x + dx, y + dy);
          ASSERT_TRUE(n == credits::kLetter || (n >= 123 && n <= 127)) << x << "," << y;
        }
      }
    }
  }
}

TEST(CreditsPictureTest, RulesOfColour16AtTheirRowsOnly) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int first = y == 169 ? 2 : 1;
      const bool rule = IsRuleRow(y) && x >= first && x <= 318;
      // Equality works both ways: a gap in a rule fails, and so does colour 16 anywhere else.
      ASSERT_EQ(Px(x, y) == credits::kRule, rule) << x << "," << y;
      if (IsRuleRow(y) && !rule) {
        ASSERT_EQ(Px(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST(CreditsPictureTest, PaletteEntriesTheProgramShows) {
  struct Entry {
    int index, r, g, b;
  };
  const Entry entries[] = {{0, 0, 0, 0},      {1, 63, 63, 63},   {16, 52, 0, 0},
                           {123, 12, 12, 12}, {124, 22, 22, 22}, {125, 32, 32, 32},
                           {126, 42, 42, 42}, {127, 52, 52, 52}};
  for (const Entry& e : entries) {
    // Three bytes per colour, so entry 123 starts at byte 369.
    const uint8_t* p = CreditsPicture.palette + 3 * e.index;
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2]}), std::vector<int>({e.r, e.g, e.b})) << e.index;
  }
  for (uint8_t v : CreditsPicture.palette) EXPECT_LE(v, 63);
}

}  // namespace
