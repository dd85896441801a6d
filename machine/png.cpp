#include "machine/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "machine/display.h"

namespace machine {
namespace {

// What goes into a file: 8-bit RGB rows, or 8-bit indices into a palette of
// 256 colours.
struct Image {
  int width, height;
  const uint8_t* pixels;        // width*3 (RGB) or width (indexed) bytes a row
  const uint8_t (*palette)[3];  // null for RGB
};

[[noreturn]] void OnError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here, so nothing in this frame
// has a destructor; the row pointers are the caller's.
bool Encode(std::FILE* f, const Image& im, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(im.width), png_uint_32(im.height), 8,
               im.palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // No row filters: on these pictures (flat areas, repeated lines) they make
  // larger files than plain deflate, and cost time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  if (im.palette) {
    png_color colours[256];
    for (int i = 0; i < 256; ++i)
      colours[i] = png_color{im.palette[i][0], im.palette[i][1], im.palette[i][2]};
    png_set_PLTE(png, info, colours, 256);
  }
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteImage(const std::string& path, const Image& im) {
  if (im.width <= 0 || im.height <= 0) return false;
  const size_t row = size_t(im.width) * (im.palette ? 1 : 3);
  std::vector<png_bytep> rows(size_t(im.height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = const_cast<png_bytep>(im.pixels + y * row);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = Encode(f, im, rows.data());
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());  // leave no truncated picture behind
  return false;
}

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
  return WriteImage(path, Image{width, height, rgb, nullptr});
}

bool WritePng(const std::string& path, const Picture& picture) {
  if (PictureRgbBytes(picture) != size_t(picture.width) * picture.height * 3) return false;
  if (picture.indexed)
    return WriteImage(path, Image{picture.width, picture.height, picture.index, picture.palette});
  return WritePng(path, picture.rgb, picture.width, picture.height);
}

void DisplayedSize(const Picture& picture, int& width, int& height) {
  int k = 1;
  while (640 * k < picture.width || 480 * k < MonitorFrameLines(picture)) ++k;
  width = 640 * k;
  height = 480 * k;
}

std::vector<uint8_t> RenderAsDisplayed(const Picture& picture, int width, int height) {
  std::vector<uint8_t> out(size_t(width) * size_t(height) * 3, 0);
  const int frame = MonitorFrameLines(picture);
  if (picture.width == 0 || picture.height == 0 || frame <= 0 ||
      PictureRgbBytes(picture) != size_t(picture.width) * picture.height * 3)
    return out;
  // The picture's lines sit centred in the frame of `frame` lines; each
  // output pixel takes the nearest picture pixel of the frame it covers.
  const int top = (frame - picture.height) / 2;
  for (int y = 0; y < height; ++y) {
    const int fy = int((2 * int64_t(y) + 1) * frame / (2 * int64_t(height))) - top;
    if (fy < 0 || fy >= picture.height) continue;
    const uint8_t* src = picture.rgb + size_t(fy) * picture.width * 3;
    uint8_t* dst = out.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p =
          src + size_t((2 * int64_t(x) + 1) * picture.width / (2 * int64_t(width))) * 3;
      dst[0] = p[0];
      dst[1] = p[1];
      dst[2] = p[2];
      dst += 3;
    }
  }
  return out;
}

bool WritePngAsDisplayed(const std::string& path, const Picture& picture) {
  int w = 0, h = 0;
  DisplayedSize(picture, w, h);
  const std::vector<uint8_t> rgb = RenderAsDisplayed(picture, w, h);
  return WritePng(path, rgb.data(), w, h);
}

}  // namespace machine
