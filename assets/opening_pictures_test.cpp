// OPENING's built-in pictures hold what the logo and title parts rely on:
// their colour sets (all of them, none outside), where their pixels lie,
// the background counts and the palette entries.
#include "assets/opening_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// The set drops repeats, so comparing it with a wanted set catches a missing colour as well as a
// stray one.
std::set<int> Colours(const OpeningPictureData& p) {
  return std::set<int>(std::begin(p.pixels), std::end(p.pixels));
}

// Both ends are included: Range(1, 5) holds five colours. If last is below first, the set is
// empty.
std::set<int> Range(int first, int last) {
  std::set<int> s;
  for (int c = first; c <= last; ++c) s.insert(c);
  return s;
}

// The index counts colours, not bytes, and must be 0..255; entry 255 reads bytes 765..767. The
// components are widened to int so that they compare directly with the lists of numbers in the
// tests.
std::vector<int> Entry(const OpeningPictureData& p, int i) {
  return {p.palette[i * 3], p.palette[i * 3 + 1], p.palette[i * 3 + 2]};
}

// All four edges belong to the box, and both x edges come before the y edges: {11, 309, 58, 147}
// is 299 pixels wide and 90 high.
struct Box {
  int x0, x1, y0, y1;
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

TEST(LogoPicture, UsesExactlyItsFortyNineColours) {
  // The three ranges do not overlap and add up to 5 + 28 + 16 = 49 colours.
  std::set<int> want = Range(1, 5);
  for (int c : Range(8, 35)) want.insert(c);
  for (int c : Range(64, 79)) want.insert(c);
  EXPECT_EQ(want.size(), 49u);
  EXPECT_EQ(Colours(LogoPicture), want);
}

TEST(LogoPicture, EmblemAndFigureLieInTheirAreasOverColourOne) {
  const Box emblem{11, 309, 58, 147}, figure{293, 312, 171, 193};
  // The edges start inside out, so the first pixel found sets all four. If no pixel were found,
  // the starting values would stay and fail the comparison at the end.
  Box seen_e{999, -1, 999, -1}, seen_f{999, -1, 999, -1};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int c = LogoPicture.pixels[y * 320 + x];
      if (c == 1) continue;
      // The colour alone decides which area applies, so an emblem colour within the figure's area
      // fails, and so does a figure colour within the emblem's.
      const bool is_figure = c >= 64 && c <= 79;
      ASSERT_TRUE(is_figure ? figure.Holds(x, y) : emblem.Holds(x, y)) << x << "," << y;
      Box& s = is_figure ? seen_f : seen_e;
      s = {std::min(s.x0, x), std::max(s.x1, x), std::min(s.y0, y), std::max(s.y1, y)};
    }
  }
  // Both reach the edges of their areas.
  EXPECT_EQ((std::vector<int>{seen_e.x0, seen_e.x1, seen_e.y0, seen_e.y1}),
            (std::vector<int>{11, 309, 58, 147}));
  EXPECT_EQ((std::vector<int>{seen_f.x0, seen_f.x1, seen_f.y0, seen_f.y1}),
            (std::vector<int>{293, 312, 171, 193}));
}

TEST(LogoPicture, PaletteEntries) {
  const OpeningPictureData& p = LogoPicture;
  EXPECT_EQ(Entry(p, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Entry(p, 1), (std::vector<int>{34, 34, 46}));
  EXPECT_EQ(Entry(p, 4), (std::vector<int>{12, 12, 23}));
  // Each component must fall strictly from one entry to the next, from (34, 34, 46) at 1 to (12,
  // 12, 23) at 4.
  for (int i = 2; i <= 4; ++i) {
    for (int k = 0; k < 3; ++k) EXPECT_LT(Entry(p, i)[k], Entry(p, i - 1)[k]) << i;
  }
  EXPECT_EQ(Entry(p, 5), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Entry(p, 6), (std::vector<int>{63, 33, 18}));
  EXPECT_EQ(Entry(p, 14), (std::vector<int>{25, 5, 0}));
  EXPECT_EQ(Entry(p, 15), (std::vector<int>{63, 63, 63}));
  for (int i : Range(36, 63)) EXPECT_EQ(Entry(p, i), (std::vector<int>{0, 0, 63})) << i;
  for (int i : Range(80, 254)) EXPECT_EQ(Entry(p, i), (std::vector<int>{0, 0, 63})) << i;
  EXPECT_EQ(Entry(p, 64), (std::vector<int>{34, 34, 46}));
  EXPECT_EQ(Entry(p, 79), (std::vector<int>{0, 0, 0}));
  // Only blue is compared, and equal neighbours pass; the ends are fixed at 46 and 0 by the two
  // checks above.
  for (int i = 65; i <= 79; ++i) EXPECT_LE(Entry(p, i)[2], Entry(p, i - 1)[2]) << i;
  EXPECT_EQ(Entry(p, 255), (std::vector<int>{63, 63, 63}));
  for (int i = 0; i < 768; ++i) EXPECT_LE(p.palette[i], 63) << i;
}

// Colour 1 is the background and 2..last_shade are the letters' shades, with dim the entry of
// colour 2 and bright that of last_shade. The background field is a pixel count, not a colour.
struct TitleCase {
  const char* name;
  const OpeningPictureData* pic;
  int last_shade;
  int background;
  Box box;
  std::vector<int> dim, bright;
};

class TitlePicture : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitlePicture, ColoursAreBackgroundAndEveryShade) {
  const TitleCase& t = GetParam();
  // Colour 0 must not occur, although its palette entry is the same black as that of colour 1.
  EXPECT_EQ(Colours(*t.pic), Range(1, t.last_shade));
  int background = 0;
  for (uint8_t c : t.pic->pixels) background += c == 1;
  EXPECT_EQ(background, t.background);
}

TEST_P(TitlePicture, LettersLieInTheirArea) {
  const TitleCase& t = GetParam();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (t.pic->pixels[y * 320 + x] != 1) {
        ASSERT_TRUE(t.box.Holds(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_P(TitlePicture, PaletteIsBlackThenARisingRampThenWhite) {
  const TitleCase& t = GetParam();
  EXPECT_EQ(Entry(*t.pic, 0), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Entry(*t.pic, 1), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Entry(*t.pic, 2), t.dim);
  EXPECT_EQ(Entry(*t.pic, t.last_shade), t.bright);
  // The first pair is 2 and 3. Only the sum of the components may not fall, so a single component
  // can still drop.
  for (int i = 3; i <= t.last_shade; ++i) {
    const std::vector<int> a = Entry(*t.pic, i - 1), b = Entry(*t.pic, i);
    EXPECT_GE(b[0] + b[1] + b[2], a[0] + a[1] + a[2]) << i;
  }
  for (int i = t.last_shade + 1; i <= 255; ++i)
    EXPECT_EQ(Entry(*t.pic, i), (std::vector<int>{63, 63, 63})) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Titles, TitlePicture,
    ::testing::Values(
        TitleCase{
            "Presents", &PresentsPicture, 52, 34487, {34, 285, 14, 185}, {1, 0, 2}, {34, 22, 42}},
        TitleCase{"Not", &NotPicture, 51, 42530, {41, 264, 18, 176}, {1, 2, 0}, {44, 44, 9}}),
    [](const ::testing::TestParamInfo<TitleCase>& i) { return std::string(i.param.name); });

}  // namespace
