// For tests: reads a PNG file back with libpng, as it is stored (8-bit RGB,
// or 8-bit indices with their palette) and as RGB.
#pragma once
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace machine::testing {

struct PngImage {
  int width = 0, height = 0;
  bool indexed = false;          // colour type palette
  std::vector<uint8_t> palette;  // 3 bytes a colour (indexed only)
  std::vector<uint8_t> index;    // width*height (indexed only)
  std::vector<uint8_t> rgb;      // width*height*3, the palette applied
};

namespace detail {

[[noreturn]] inline void OnPngError(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
inline void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back here, so the file's contents go
// to buffers the caller owns, sized before the jump point.
inline bool Decode(std::FILE* f, PngImage& img, std::vector<uint8_t>& pixels,
                   std::vector<png_bytep>& rows, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnPngError, OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (error.empty()) error = "cannot read";
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const int type = png_get_color_type(png, info);
  if (png_get_bit_depth(png, info) != 8 || png_get_interlace_type(png, info) != 0 ||
      (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_PALETTE))
    png_error(png, "not 8-bit RGB or indexed, non-interlaced");
  img.width = int(png_get_image_width(png, info));
  img.height = int(png_get_image_height(png, info));
  img.indexed = type == PNG_COLOR_TYPE_PALETTE;
  if (img.indexed) {
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; ++i)
      img.palette.insert(img.palette.end(), {colours[i].red, colours[i].green, colours[i].blue});
  }
  const size_t row = png_get_rowbytes(png, info);
  pixels.resize(row * size_t(img.height));
  rows.resize(size_t(img.height));
  for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * row;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace detail

// Returns an empty string on success, else what is wrong with the file.
inline std::string ReadPng(const std::string& path, PngImage& img) {
  img = PngImage{};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "cannot open " + path;
  std::vector<uint8_t> pixels;
  std::vector<png_bytep> rows;
  std::string error;
  const bool ok = detail::Decode(f, img, pixels, rows, error);
  std::fclose(f);
  if (!ok) return error;
  if (!img.indexed) {
    img.rgb = std::move(pixels);
    return "";
  }
  img.index = std::move(pixels);
  for (uint8_t i : img.index) {
    if (size_t(i) * 3 >= img.palette.size()) return "index beyond the palette";
    img.rgb.insert(img.rgb.end(), img.palette.begin() + i * 3, img.palette.begin() + i * 3 + 3);
  }
  return "";
}

}  // namespace machine::testing
