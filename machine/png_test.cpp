#include "machine/png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "machine/test_png_reader.h"

namespace machine {
namespace {

namespace fs = std::filesystem;

class PngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("png_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// Each pixel says where it is: red and green the low bytes of x and y, blue
// their high bits, so that a pixel taken from the wrong place shows.
std::unique_ptr<Picture> Coded(int w, int h) {
  auto p = std::make_unique<Picture>();
  p->width = uint16_t(w);
  p->height = uint16_t(h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p->rgb + (size_t(y) * w + x) * 3;
      px[0] = uint8_t(x);
      px[1] = uint8_t(y);
      px[2] = uint8_t((x >> 8) | ((y >> 8) << 4));
    }
  }
  return p;
}

void Decode(const uint8_t* px, int& x, int& y) {
  x = px[0] | ((px[2] & 15) << 8);
  y = px[1] | ((px[2] >> 4) << 8);
}

TEST_F(PngTest, PictureRoundTrip) {
  for (auto [w, h] : {std::pair{320, 400}, {1, 1}, {7, 3}, {720, 480}}) {
    const auto pic = Coded(w, h);
    const std::string path = Path("raw.png");
    ASSERT_TRUE(WritePng(path, *pic));
    testing::PngImage img;
    ASSERT_EQ(testing::ReadPng(path, img), "");
    EXPECT_FALSE(img.indexed);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    ASSERT_EQ(img.rgb.size(), size_t(w) * h * 3);
    EXPECT_TRUE(std::equal(img.rgb.begin(), img.rgb.end(), pic->rgb)) << w << "x" << h;
  }
}

// A picture given as DAC registers is written as them, with its palette:
// both come back exactly, and so does its RGB.
TEST_F(PngTest, IndexedPictureRoundTrip) {
  for (auto [w, h] : {std::pair{320, 400}, {1, 1}, {7, 3}, {720, 480}}) {
    auto pic = std::make_unique<Picture>();
    pic->width = uint16_t(w);
    pic->height = uint16_t(h);
    pic->indexed = 1;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) pic->palette[i][k] = uint8_t(i * (k + 3) + k * 85);
    for (size_t i = 0; i < size_t(w) * h; ++i) {
      pic->index[i] = uint8_t(i * 13 + i / size_t(w));
      std::memcpy(pic->rgb + 3 * i, pic->palette[pic->index[i]], 3);
    }
    ASSERT_TRUE(WritePng(Path("indexed.png"), *pic));
    testing::PngImage img;
    ASSERT_EQ(testing::ReadPng(Path("indexed.png"), img), "");
    ASSERT_TRUE(img.indexed);
    EXPECT_EQ(img.width, w);
    EXPECT_EQ(img.height, h);
    EXPECT_TRUE(std::equal(img.palette.begin(), img.palette.end(), &pic->palette[0][0]));
    EXPECT_EQ(img.palette.size(), 768u);
    ASSERT_EQ(img.index.size(), size_t(w) * h);
    EXPECT_TRUE(std::equal(img.index.begin(), img.index.end(), pic->index)) << w << "x" << h;
    EXPECT_TRUE(std::equal(img.rgb.begin(), img.rgb.end(), pic->rgb)) << w << "x" << h;
  }
}

TEST_F(PngTest, BufferOfAnySize) {
  std::vector<uint8_t> rgb(size_t(1000) * 2 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i * 7 + 3);
  ASSERT_TRUE(WritePng(Path("wide.png"), rgb.data(), 1000, 2));
  testing::PngImage img;
  ASSERT_EQ(testing::ReadPng(Path("wide.png"), img), "");
  EXPECT_EQ(img.width, 1000);
  EXPECT_EQ(img.height, 2);
  EXPECT_EQ(img.rgb, rgb);
}

// A second, independent decoder agrees (where ImageMagick is installed).
TEST_F(PngTest, OtherDecoderAgrees) {
  if (std::system("convert -version 2>/dev/null | grep -q 'Version: ImageMagick'") != 0) {
    GTEST_SKIP() << "no ImageMagick";
  }
  const auto pic = Coded(37, 11);
  ASSERT_TRUE(WritePng(Path("a.png"), *pic));
  const std::string cmd = "convert " + Path("a.png") + " -depth 8 rgb:" + Path("a.rgb");
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::FILE* f = std::fopen(Path("a.rgb").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> got(37 * 11 * 3 + 1);
  const size_t n = std::fread(got.data(), 1, got.size(), f);
  std::fclose(f);
  ASSERT_EQ(n, size_t(37 * 11 * 3));
  EXPECT_TRUE(std::equal(pic->rgb, pic->rgb + n, got.begin()));
}

TEST_F(PngTest, FailuresLeaveNoFile) {
  const auto pic = Coded(4, 4);
  EXPECT_FALSE(WritePng(Path("missing/dir/x.png"), *pic));
  EXPECT_FALSE(fs::exists(Path("missing")));
  auto empty = Coded(0, 0);
  EXPECT_FALSE(WritePng(Path("empty.png"), *empty));
  EXPECT_FALSE(fs::exists(Path("empty.png")));
  // A size whose bytes do not fit the picture buffer is refused, not read past.
  pic->width = 2000;
  pic->height = 2000;
  EXPECT_FALSE(WritePng(Path("big.png"), *pic));
  EXPECT_FALSE(fs::exists(Path("big.png")));
}

TEST(DisplayedSizeTest, SmallestMultipleOf640x480ThatKeepsEveryPixel) {
  struct Case {
    int w, h, out_w, out_h;
  };
  for (const Case c : {Case{320, 400, 640, 480}, Case{320, 200, 640, 480}, Case{360, 480, 640, 480},
                       Case{640, 480, 640, 480}, Case{720, 400, 1280, 960}}) {
    auto p = std::make_unique<Picture>();
    p->width = uint16_t(c.w);
    p->height = uint16_t(c.h);
    int w = 0, h = 0;
    DisplayedSize(*p, w, h);
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
  }
}

// As displayed: every output pixel comes from the picture pixel under its
// centre (nearest neighbour), so the mapping is monotonic, within half a
// source pixel, and uses every source row and column.
TEST_F(PngTest, AsDisplayedIsNearestNeighbourTo4By3) {
  for (auto [w, h] : {std::pair{320, 400}, {720, 400}, {320, 200}}) {
    const auto pic = Coded(w, h);
    ASSERT_TRUE(WritePngAsDisplayed(Path("shown.png"), *pic));
    testing::PngImage img;
    ASSERT_EQ(testing::ReadPng(Path("shown.png"), img), "");
    ASSERT_EQ(img.width * 3, img.height * 4);
    std::vector<bool> col_used(static_cast<size_t>(w)), row_used(static_cast<size_t>(h));
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        int sx = 0, sy = 0;
        Decode(&img.rgb[(size_t(y) * img.width + x) * 3], sx, sy);
        const double cx = (x + 0.5) * w / img.width, cy = (y + 0.5) * h / img.height;
        ASSERT_LE(std::abs(sx + 0.5 - cx), 0.5 + 1e-9) << x << "," << y;
        ASSERT_LE(std::abs(sy + 0.5 - cy), 0.5 + 1e-9) << x << "," << y;
        col_used[size_t(sx)] = row_used[size_t(sy)] = true;
      }
    }
    EXPECT_EQ(std::count(col_used.begin(), col_used.end(), false), 0);
    EXPECT_EQ(std::count(row_used.begin(), row_used.end(), false), 0);
  }
}

// With the 480-line sync pair the monitor sets the height of 480 lines: the
// 400 lines take 400/480 of the screen, centred between black bands.
TEST_F(PngTest, AsDisplayedWith480LineSyncHasBands) {
  const auto pic = Coded(320, 400);
  pic->hsync_negative = pic->vsync_negative = 1;
  ASSERT_TRUE(WritePngAsDisplayed(Path("shown.png"), *pic));
  testing::PngImage img;
  ASSERT_EQ(testing::ReadPng(Path("shown.png"), img), "");
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 480);
  for (int y = 0; y < 480; ++y) {
    const uint8_t* row = &img.rgb[size_t(y) * 640 * 3];
    if (y < 40 || y >= 440) {
      EXPECT_EQ(std::count(row, row + 640 * 3, 0), 640 * 3) << "band line " << y;
      continue;
    }
    int sx = 0, sy = 0;
    Decode(row + 3 * 5, sx, sy);
    EXPECT_EQ(sy, y - 40);  // one picture line to one screen line
    EXPECT_EQ(sx, 2);
  }
}

}  // namespace
}  // namespace machine
