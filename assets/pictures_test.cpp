// The pictures, palettes, point logo and caption: every constraint the
// programs rely on, the PCX files read back the way the OBJECTS loader
// reads them, and the same bytes from every run of the generators.
#include "assets/lib/pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/letters.h"
#include "assets/lib/pcx.h"
#include "assets/lib/picture.h"

namespace assets {
namespace {

using Bytes = std::vector<uint8_t>;

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty vector, so a
// caller must check the size before indexing.
Bytes ReadData(const std::string& name) {
  std::ifstream in(std::string(PRESENT_DATA_DIR) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A file of the loader's layout: a header with the given version, the
// run-length data, the marker and a palette whose byte i is i.
Bytes PcxFile(const Bytes& data, uint8_t version = 5, uint8_t marker = 0x0C) {
  // The palette bytes are the loop index cut to eight bits, so they count 0..255 three times over.
  // Marker and palette together are the 769 bytes that the tests subtract from the end.
  Bytes f;
  f.reserve(128 + data.size() + 769);
  f.resize(128, 0);
  f[0] = 0x0A;
  f[1] = version;
  for (uint8_t b : data) f.push_back(b);
  f.push_back(marker);
  for (int i = 0; i < 768; ++i) f.push_back(uint8_t(i));
  return f;
}

// The fill values let a test tell untouched bytes from written ones: EEh in the 65536-byte window
// and 7 in the palette.
PcxReadState FreshState(uint8_t fill = 0xEE) {
  PcxReadState st;
  st.window.assign(65536, fill);
  st.palette6.assign(768, 7);
  return st;
}

// A weighted sum from 0 to 441 for 6-bit components, with green counting most. It is zero only for
// black, which the tests use to tell visible colours from invisible ones.
int Luma(Rgb6 c) {
  return 2 * c.r + 4 * c.g + c.b;
}

// ---- the reader ---------------------------------------------------------

struct RunCase {
  // Only the run-length data; the test wraps it with PcxFile. The length of expected is also the
  // pixel count the reader must report.
  Bytes data;
  Bytes expected;  // the start of the window
  const char* what;
};

TEST(PcxReaderTest, DecodesCountsAndLiterals) {
  // A byte with both top bits set is a count in its low six bits: C3h means three. A value from
  // C0h up therefore needs a count of its own, as in C1h C5h, while BFh is the highest literal.
  const RunCase cases[] = {
      {{0xFF, 0x21}, Bytes(63, 0x21), "FFh writes its value 63 times"},
      {{0xC1, 0xC5}, {0xC5}, "C1h C5h writes C5h once"},
      {{0xC0, 0x07}, {0x07}, "C0h leaves no run pending"},
      {{0x05, 0xC3, 0x00, 0xBF}, {0x05, 0, 0, 0, 0xBF}, "literals around a run"},
      {{0x09, 0xC4}, {0x09}, "a count byte before the marker is never completed"},
  };
  for (const RunCase& c : cases) {
    PcxReadState st = FreshState();
    ReadPcx(PcxFile(c.data), st);
    EXPECT_FALSE(st.error) << c.what;
    EXPECT_EQ(st.written, c.expected.size()) << c.what;
    EXPECT_EQ(Bytes(st.window.begin(), st.window.begin() + long(c.expected.size())), c.expected)
        << c.what;
    // The byte just after the expected pixels must keep its fill, which shows a run that goes on
    // too long.
    EXPECT_EQ(st.window[c.expected.size()], 0xEE) << c.what << ": nothing beyond";
  }
}

TEST(PcxReaderTest, PaletteIsReducedToSixBitsOnlyBehindTheMarker) {
  PcxReadState st = FreshState();
  Bytes f = PcxFile({0x01});
  // The palette is the last 768 bytes of the file, so its start is found from the end, whatever
  // the length of the pixel data.
  const size_t pal = f.size() - 768;
  // The reader drops the two low bits: 3 becomes 0, 4 becomes 1 and 255 becomes 63.
  f[pal] = 0, f[pal + 1] = 3, f[pal + 2] = 4, f[pal + 3] = 255;
  ReadPcx(f, st);
  ASSERT_FALSE(st.error);
  EXPECT_EQ(Bytes(st.palette6.begin(), st.palette6.begin() + 4), (Bytes{0, 0, 1, 63}));

  // With 0Bh in place of the marker, the run C2h 44h has already been written when the error is
  // set. An error therefore does not mean that the window is unchanged.
  PcxReadState bad = FreshState();
  ReadPcx(PcxFile({0xC2, 0x44}, 5, 0x0B), bad);
  EXPECT_TRUE(bad.error);
  EXPECT_EQ(bad.window[0], 0x44);  // the pixels are in
  EXPECT_EQ(bad.window[1], 0x44);
  EXPECT_EQ(bad.palette6, Bytes(768, 7));  // the palette is not
}

TEST(PcxReaderTest, OldVersionAndShortFilesChangeNothing) {
  // One file has version 3, one is a single byte, and one has 700 bytes, fewer than the 897 of
  // header, marker and palette. The byte at the version's place in the last is 5, so its version
  // is not what makes it fail.
  for (const Bytes& f : {PcxFile({0x01, 0x02}, 3), Bytes{0x0A}, Bytes(700, 5)}) {
    PcxReadState st = FreshState();
    ReadPcx(f, st);
    EXPECT_TRUE(st.error);
    EXPECT_EQ(st.written, 0u);
    EXPECT_EQ(st.window, Bytes(65536, 0xEE));
    EXPECT_EQ(st.palette6, Bytes(768, 7));
  }
}

TEST(PcxReaderTest, DestinationWrapsInsideItsWindow) {
  // 65600 pixels: the last 64 land at the start of the window again.
  Bytes data;
  // F2h is a count of 50, so 1312 runs make the 65600 pixels. The mask keeps the run number within
  // 0..63.
  for (int i = 0; i < 65600 / 50; ++i) data.insert(data.end(), {0xF2, uint8_t(i & 0x3F)});
  PcxReadState st = FreshState();
  ReadPcx(PcxFile(data), st);
  // The count goes on past the window's size: it tells pixels decoded, not places filled.
  EXPECT_EQ(st.written, 65600u);
  // Pixel 65536 belongs to run 1310, whose value is 1310 & 63 = 30. It replaces the 0 that the
  // first run left at the start of the window.
  EXPECT_EQ(st.window[0], uint8_t((65536 / 50) & 0x3F));
  EXPECT_EQ(st.window[65535], uint8_t((65535 / 50) & 0x3F));
}

// Pixels C0h and C1h in turn: every pixel takes a count byte and a value
// byte, so the 65521st byte of pixel data - the last of the first chunk -
// is a count byte whose value opens the second chunk.
TEST(PcxReaderTest, RunSplitAtTheChunkBoundaryDecodesAsOne) {
  Bytes pixels(kPcxPixels);
  // Neighbours differ, so no two pixels can share a run, and both values are too high to be
  // literals. Even positions hold C0h and odd ones C1h.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(0xC0 + (i & 1));
  const Bytes file = EncodePcx(pixels, Bytes(768, 0));
  // There must be pixel data beyond the first chunk, or the boundary under test would not exist.
  ASSERT_GT(file.size(), 128 + kPcxChunkBytes + 769);
  const uint8_t last_of_chunk = file[128 + kPcxChunkBytes - 1];
  ASSERT_EQ(last_of_chunk, 0xC1) << "a count byte ends the first chunk";
  // A chunk of 1 splits every count from its value and a chunk of 2 splits none. With 7, every
  // second boundary falls inside a pair, and 1 << 20 takes all the data at once. The result must
  // be the same for each, so a pending count has to survive from chunk to chunk.
  for (size_t chunk : {kPcxChunkBytes, size_t(1), size_t(2), size_t(7), size_t(1) << 20}) {
    PcxReadState st = FreshState();
    ReadPcx(file, st, chunk);
    EXPECT_FALSE(st.error) << chunk;
    EXPECT_EQ(st.written, kPcxPixels) << chunk;
    EXPECT_EQ(Bytes(st.window.begin(), st.window.begin() + long(kPcxPixels)), pixels) << chunk;
    EXPECT_EQ(st.window[kPcxPixels], 0xEE) << chunk;
  }
}

// ---- the writer ---------------------------------------------------------

TEST(PcxWriterTest, HeaderMarkerAndPaletteBytes) {
  Bytes pal(768);
  // The first 64 bytes are 0..63 in order, which lets the loop below find the stored form of value
  // v at palette offset v.
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(i % 64);
  const Bytes f = EncodePcx(Bytes(kPcxPixels, 9), pal);
  EXPECT_EQ(f[0], 0x0A);
  EXPECT_EQ(f[1], 5);
  EXPECT_EQ(f[2], 1);
  EXPECT_EQ(f[3], 8);
  // Two-byte fields are stored low byte first: 3Fh and 01h make 63 + 256 = 319. The field holds
  // the last column, not the width, and the next one likewise holds the last row.
  EXPECT_EQ(f[8] | f[9] << 8, 319);
  EXPECT_EQ(f[10] | f[11] << 8, 199);
  EXPECT_EQ(f[65], 1);
  EXPECT_EQ(f[66] | f[67] << 8, 320);
  EXPECT_EQ(f[f.size() - 769], 0x0C);
  for (int v = 0; v < 64; ++v) {
    EXPECT_EQ(f[f.size() - 768 + size_t(v)], PaletteByteFrom6(uint8_t(v)));
    // Dropping the two low bits, as the reader does, must give back the 6-bit value, so a palette
    // survives writing and reading.
    EXPECT_EQ(PaletteByteFrom6(uint8_t(v)) >> 2, v);
  }
  EXPECT_EQ(PaletteByteFrom6(63), 255);
  // 320 equal pixels a line: five runs of 63 and one of 5, two bytes each;
  // no run goes on into the next line.
  EXPECT_EQ(f.size(), 128 + 200 * 12 + 769u);
}

// Pairs a data file with the function that makes its picture, so that the stored file can be
// compared with a fresh result.
struct PcxData {
  const char* file;
  PalettedPicture (*make)();
};
const PcxData kPcxFiles[] = {
    {"storus2.PCX", MakeStorusTexture},
    {"THING.PCX", MakeThingTexture},
    {"ENVIRMAP.PCX", MakeEnvMapTexture},
};

TEST(PcxDataTest, FilesReadBackAsMadeAndAreTheSameEveryRun) {
  for (const PcxData& d : kPcxFiles) {
    const Bytes file = ReadData(d.file);
    // This stops the test for a missing or short file before the indexing below, where size() -
    // 769 would wrap round.
    ASSERT_GT(file.size(), 128 + 769u) << d.file;
    EXPECT_EQ(file[1], 5) << d.file;
    EXPECT_EQ(file[file.size() - 769], 0x0C) << d.file;
    PcxReadState st = FreshState();
    ReadPcx(file, st);
    EXPECT_FALSE(st.error) << d.file;
    EXPECT_EQ(st.written, kPcxPixels) << d.file;
    const PalettedPicture made = d.make();
    EXPECT_EQ(Bytes(st.window.begin(), st.window.begin() + long(kPcxPixels)), made.picture.pixels)
        << d.file;
    EXPECT_EQ(st.palette6, made.palette) << d.file;
    // Making the picture again shows whether a generator carries state from one call to the next.
    // Comparing whole files also covers the header and the choice of runs, which decoded pixels
    // alone would not show.
    EXPECT_EQ(file, EncodePcx(d.make().picture.pixels, d.make().palette)) << d.file;
  }
}

// ---- storus2 ------------------------------------------------------------

TEST(StorusPicturesTest, BackgroundUsesColoursOneToFiftyOne) {
  const Bytes back(StorusBackground, StorusBackground + 64000);
  EXPECT_TRUE(UsesExactly(back, 1, 51));
  // The shorter range must be refused because colour 51 is in use; this shows that UsesExactly
  // looks for colours outside its range too.
  EXPECT_FALSE(UsesExactly(back, 1, 50));
  EXPECT_EQ(back, MakeStorusBackground().pixels);
}

TEST(StorusPicturesTest, PaletteShowsBackgroundAsARampAndTextureApart) {
  const PalettedPicture tex = MakeStorusTexture();
  // Fifty neighbouring pairs are compared, and equal brightness passes. Together with the check
  // that colour 1 is not black, this keeps the whole ramp visible.
  for (int c = 2; c <= 51; ++c) {
    EXPECT_GE(Luma(GetColour(tex.palette, c)), Luma(GetColour(tex.palette, c - 1))) << c;
  }
  EXPECT_GT(Luma(GetColour(tex.palette, 1)), 0);
  for (uint8_t p : tex.picture.pixels) {
    ASSERT_GE(p, kStorusSkyFirst) << "the texture keeps off the background's colours";
  }
  // The useful area holds sky, ground and sun.
  std::set<int> kinds;
  for (int v = 0; v < 200; ++v) {
    // Only columns 0..255 of the 320 are searched, so a kind of colour found only further right
    // would not count.
    for (int u = 0; u < 256; ++u) {
      const int p = tex.picture.At(u, v);
      // The ranges are tested in rising order, and anything above the last ground colour counts as
      // sun. Sky needs no lower limit here because the loop above has already refused lower
      // colours.
      kinds.insert(p <= kStorusSkyLast ? 0 : p <= kStorusGroundLast ? 1 : 2);
    }
  }
  EXPECT_EQ(kinds.size(), 3u);
}

// ---- THING --------------------------------------------------------------

TEST(ThingPictureTest, EveryPixelHasADesignedColour) {
  const PalettedPicture tex = MakeThingTexture();
  for (uint8_t p : tex.picture.pixels) {
    // Colour 0 is refused outright, even if its entry were visible; the next check refuses other
    // colours whose entry is black.
    ASSERT_NE(p, 0);
    ASSERT_GT(Luma(GetColour(tex.palette, p)), 0) << int(p);
  }
  // The medallion faces the viewer: texel (128, 128) is gold.
  EXPECT_GE(tex.picture.At(128, 128), 128);
  // Gold is thus taken as colours 128..191.
  EXPECT_LT(tex.picture.At(128, 128), 192);
}

// ---- ENVIRMAP -----------------------------------------------------------

TEST(EnvMapPicturesTest, BackgroundUsesColours195To241) {
  const Bytes back(EnvMapBackground, EnvMapBackground + 64000);
  EXPECT_TRUE(UsesExactly(back, 195, 241));
  EXPECT_EQ(back, MakeEnvMapBackground().pixels);
  // A swirl in the middle: the colour changes all around the centre.
  std::set<int> around;
  // Samples 24 points, 15 degrees apart, on a circle of radius 20 around (158, 98). The circle
  // stays within columns 138..178 and rows 78..118, so the index cannot leave the picture.
  for (int a = 0; a < 360; a += 15) {
    const double r = 20, t = a * 3.14159265358979 / 180;
    around.insert(
        back[size_t(98 + int(r * std::sin(t))) * 320 + size_t(158 + int(r * std::cos(t)))]);
  }
  EXPECT_GT(around.size(), 10u);
}

TEST(EnvMapPicturesTest, EveryShadedProductHasItsRampColour) {
  const PalettedPicture tex = MakeEnvMapTexture();
  // The texture's pixels are not colours to show but factors 1..3; the colour shown is the factor
  // times the light.
  std::set<int> levels(tex.picture.pixels.begin(), tex.picture.pixels.end());
  EXPECT_EQ(levels, (std::set<int>{1, 2, 3}));
  EXPECT_EQ(Luma(GetColour(tex.palette, 0)), 0);
  for (int k = 1; k <= kEnvRampLast; ++k) {
    EXPECT_GE(Luma(GetColour(tex.palette, k)), Luma(GetColour(tex.palette, k - 1))) << k;
  }
  for (int p : levels) {
    for (int light = 0; light <= 63; ++light) {
      // The product is kept to a byte. The largest is 3 x 63 = 189, so none wraps, but a factor of
      // 5 would give 315 and come out as 59.
      const int texel = (p * light) & 0xFF;
      ASSERT_LE(texel, kEnvRampLast) << p << " x " << light;
    }
  }
  // Under full light the levels stay apart.
  EXPECT_LT(Luma(GetColour(tex.palette, 63)), Luma(GetColour(tex.palette, 126)));
  // 63, 126 and 189 are the factors 1, 2 and 3 at light 63.
  EXPECT_LT(Luma(GetColour(tex.palette, 126)), Luma(GetColour(tex.palette, 189)));
  // Each colour becomes a three-byte vector, which the set can order. The size below matches only
  // if no two entries of the background's range have the same colour.
  std::set<std::vector<uint8_t>> back_colours;
  for (int c = kEnvBackFirst; c <= kEnvBackLast; ++c) {
    const Rgb6 rgb = GetColour(tex.palette, c);
    back_colours.insert({rgb.r, rgb.g, rgb.b});
  }
  EXPECT_EQ(back_colours.size(), size_t(kEnvBackLast - kEnvBackFirst + 1));
}

// ---- point logo ---------------------------------------------------------

TEST(LogoPointsTest, CountRangesDistinctAndWithinTheRadius) {
  // The first set holds the points themselves, the second the screen pixels they fall on;
  // different points may share a pixel.
  std::set<std::pair<int, int>> points, still;
  int min_x = 999, max_x = -999, min_y = 999, max_y = -999;
  for (int i = 0; i < kLogoPointCount; ++i) {
    // Coordinates are stored with 128 added so that they fit an unsigned byte: 22 stands for -106
    // and 221 for 93. The third one is 128 throughout, so the logo is flat.
    const int x = LogoPoints[i * 3] - 128, y = LogoPoints[i * 3 + 1] - 128;
    EXPECT_EQ(LogoPoints[i * 3 + 2], 128) << i;
    // The limit is tight: (-106, -22) measures about 108.259 and passes, while (-106, -23)
    // measures about 108.467 and fails.
    EXPECT_LE(std::sqrt(double(x * x + y * y)), 108.26) << i;
    EXPECT_TRUE(points.insert({x, y}).second) << "point " << i << " repeats";
    // The scale is 0.8 and the division cuts towards zero, so -1, 0 and 1 all land on the same
    // column. That is why this set is checked against a count of its own.
    still.insert({160 + x * 256 / 320, 90 + y * 256 / 320});
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    min_y = std::min(min_y, y), max_y = std::max(max_y, y);
  }
  EXPECT_EQ(min_x, -106);
  EXPECT_EQ(max_x, 93);
  EXPECT_EQ(min_y, -26);
  EXPECT_EQ(max_y, 1);
  EXPECT_EQ(still.size(), 1479u);
  EXPECT_EQ(Bytes(LogoPoints, LogoPoints + kLogoPointCount * 3), MakeLogoPoints());
}

TEST(LogoPointsTest, PaletteFollowsItsRamps) {
  const Bytes pal(PointLogoPalette, PointLogoPalette + 768);
  EXPECT_EQ(pal, MakePointLogoPalette());
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = GetColour(pal, i);
    EXPECT_EQ(c.r, c.g) << i;
    // Up to entry 162 only blue rises; from there red and green rise together and blue hardly
    // moves.
    if (i <= 162) {
      EXPECT_EQ(c.r, 0) << i;
      // The ideal ramp gives 61 x 80 / 162 = 30.1 for entry 80, where 30 is stored. The tolerance
      // leaves room for rounding, and the next check still forbids a step down.
      EXPECT_LE(std::abs(c.b - 61.0 * i / 162), 1.5) << i;
      if (i > 0) {
        EXPECT_GE(c.b, GetColour(pal, i - 1).b) << i;
      }
    } else {
      // Red covers 0..63 in the 93 steps from entry 162 to 255; entry 163 should be near 0.68 and
      // holds 1.
      EXPECT_LE(std::abs(c.r - 63.0 * (i - 162) / 93), 1.5) << i;
      EXPECT_GE(c.r, GetColour(pal, i - 1).r) << i;
      EXPECT_EQ(c.b, i <= 201 ? 61 : i <= 249 ? 62 : 63) << i;
    }
  }
  // These entries must match exactly, without the tolerance used above. They include both sides of
  // the seam at 162 and 163.
  const struct {
    int index;
    Rgb6 rgb;
  } fixed[] = {
      {0, {0, 0, 0}}, {80, {0, 0, 30}}, {162, {0, 0, 61}}, {163, {1, 1, 61}}, {255, {63, 63, 63}}};
  for (const auto& f : fixed) {
    const Rgb6 c = GetColour(pal, f.index);
    EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({f.rgb.r, f.rgb.g, f.rgb.b}))
        << f.index;
  }
}

// ---- caption ------------------------------------------------------------

uint8_t CaptionAt(int x, int y) {
  // Rows are 320 bytes apart, though the box fills only the left part. The caller must keep x
  // below 320 and y below 80.
  return CaptionData.pixels[y * 320 + x];
}

TEST(CaptionTest, BoxFramesGroundAndNothingBeside) {
  std::set<int> inside;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t p = CaptionAt(x, y);
      if (x >= kCaptionWidth) {
        ASSERT_EQ(p, 0) << x << "," << y;
      } else if (x == 0 || x == 92 || y == 0 || y == 79) {
        ASSERT_EQ(p, 160) << x << "," << y;
      } else if (x == 1 || x == 91 || y == 1 || y == 78) {
        ASSERT_EQ(p, 161) << x << "," << y;
      } else {
        // Only the colours are gathered here. 160 may occur inside as well as in the outer frame,
        // because the letters' glints use it.
        inside.insert(p);
      }
    }
  }
  EXPECT_EQ(inside, (std::set<int>{160, 162, 163, 164}));
  const PalettedPicture made = MakeCaption();
  EXPECT_EQ(Bytes(CaptionData.pixels, CaptionData.pixels + 320 * 80), made.picture.pixels);
  EXPECT_EQ(Bytes(CaptionData.palette, CaptionData.palette + 768), made.palette);
}

TEST(CaptionTest, PaletteEntries) {
  const Bytes pal(CaptionData.palette, CaptionData.palette + 768);
  const struct {
    int index;
    Rgb6 rgb;
  } fixed[] = {{0, {0, 0, 0}},     {160, {63, 63, 63}}, {161, {15, 30, 23}},
               {162, {0, 11, 11}}, {163, {0, 0, 0}},    {164, {33, 33, 33}}};
  for (const auto& f : fixed) {
    const Rgb6 c = GetColour(pal, f.index);
    EXPECT_EQ(std::vector<int>({c.r, c.g, c.b}), std::vector<int>({f.rgb.r, f.rgb.g, f.rgb.b}))
        << f.index;
  }
}

// The rows of each text line: from the first row with letter pixels, five
// bands separated by ground-only rows.
std::vector<std::pair<int, int>> TextBands() {
  std::vector<std::pair<int, int>> bands;
  bool in = false;
  // The scan keeps to rows 2..77 and columns 2..90, inside both frames; a frame pixel would make
  // every row look like text.
  for (int y = 2; y < 78; ++y) {
    bool text = false;
    for (int x = 2; x < 91; ++x) text |= CaptionAt(x, y) != 162;
    // A band opens at the first text row after a ground row and then grows row by row: text in
    // rows 10 to 20 gives {10, 20}. The flag holds the state of the row before.
    if (text && !in) bands.push_back({y, y});
    if (text) bands.back().second = y;
    in = text;
  }
  return bands;
}

TEST(CaptionTest, FiveCentredOutlinedLinesWithGlints) {
  const auto bands = TextBands();
  ASSERT_EQ(bands.size(), 5u);
  // The lines from top to bottom; the tilde is the character that stands for the infinity sign.
  const std::string lines[] = {"320X400", "PHONG", "WITH ~", "NUMBER OF", "POLYS"};
  for (size_t i = 0; i < bands.size(); ++i) {
    // Outline above and below a glyph's nine rows.
    EXPECT_EQ(bands[i].second - bands[i].first + 1, kGlyphHeight + 2) << i;
    int left = 99, right = -1, glints = 0;
    std::set<int> colours;
    for (int y = bands[i].first; y <= bands[i].second; ++y) {
      for (int x = 2; x < 91; ++x) {
        const uint8_t p = CaptionAt(x, y);
        if (p == 162) continue;
        colours.insert(p);
        // Within these columns 160 can only be a glint, as the frame of the same colour is left
        // out.
        glints += p == 160;
        left = std::min(left, x), right = std::max(right, x);
      }
    }
    EXPECT_EQ(colours, (std::set<int>{160, 163, 164})) << i;
    // Compares the margins to columns 0 and 92. One pixel of difference is allowed because a line
    // cannot always be split evenly: left 20 and right 71 leave 20 and 21.
    EXPECT_LE(std::abs(left - (92 - right)), 1) << "line " << i << " is centred";
    // A glint of one to three pixels a letter (the infinity sign included),
    // in its upper rows.
    int letters = 0;
    // Spaces have no glint, so "NUMBER OF" counts eight letters and allows 8 to 24 glint pixels.
    for (char c : lines[i]) letters += c != ' ';
    EXPECT_GE(glints, letters) << i;
    EXPECT_LE(glints, 3 * letters) << i;
    // The band's first row is outline, so the glyph starts one row later. Starting at the fifth
    // row limits the glints to the glyph's top three rows.
    for (int y = bands[i].first + 4; y <= bands[i].second; ++y) {
      for (int x = 2; x < 91; ++x) EXPECT_NE(CaptionAt(x, y), 160) << x << "," << y;
    }
  }
}

TEST(LettersTest, GlyphsAreRectangularAndItalic) {
  for (char c : std::string("0234BEFGHILMNOPRSTUWXY ~")) {
    const Glyph* g = FindGlyph(c);
    ASSERT_NE(g, nullptr) << c;
    // Each row's string must be exactly as long as the stated width, for every character in the
    // list.
    for (const char* row : g->rows) EXPECT_EQ(int(std::string(row).size()), g->width) << c;
  }
  // A character without a glyph gives a null pointer, which a caller has to expect.
  EXPECT_EQ(FindGlyph('A'), nullptr);
  // "I" alone: its top row is shifted right of its bottom row.
  const TextMask m = ItalicLine("I");
  int top = 99, bottom = 99;
  for (int x = 0; x < m.width; ++x) {
    // Keeps the first set pixel from the left; 99 means that none has been found in that row yet.
    if (m.At(x, 0) && top == 99) top = x;
    if (m.At(x, kGlyphHeight - 1) && bottom == 99) bottom = x;
  }
  EXPECT_GT(top, bottom);
  // The slant widens a line once, not once for each letter: two letters take 10 columns plus the
  // shift between top and bottom row.
  EXPECT_EQ(ItalicLine("II").width, 2 * 4 + 2 + (top - bottom));
}

}  // namespace
}  // namespace assets
