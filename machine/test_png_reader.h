// For tests: reads back an 8-bit RGB PNG file (what WritePng writes), checking
// the signature, every chunk's CRC and the deflate stream, and undoing all
// five row filters so that it does not lean on how the writer chose them.
#pragma once
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace machine::testing {

struct PngImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

inline uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Returns an empty string on success, else what is wrong with the file.
inline std::string ReadPng(const std::string& path, PngImage& img) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), {});
  static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (f.size() < 8 || !std::equal(kSig, kSig + 8, f.begin())) return "no PNG signature";
  std::vector<uint8_t> idat;
  bool ended = false;
  for (size_t at = 8; at < f.size() && !ended;) {
    if (f.size() - at < 12) return "truncated chunk";
    const uint32_t len = Be32(&f[at]);
    if (f.size() - at - 12 < len) return "truncated chunk data";
    const std::string type(f.begin() + long(at) + 4, f.begin() + long(at) + 8);
    const uint8_t* data = &f[at + 8];
    const uint32_t crc = uint32_t(crc32(0, &f[at + 4], len + 4));
    if (crc != Be32(data + len)) return "bad CRC in " + type;
    if (type == "IHDR") {
      img.width = int(Be32(data));
      img.height = int(Be32(data + 4));
      if (data[8] != 8 || data[9] != 2 || data[12] != 0) return "not 8-bit RGB, non-interlaced";
    } else if (type == "IDAT") {
      idat.insert(idat.end(), data, data + len);
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + len;
  }
  if (!ended) return "no IEND";
  const size_t row = size_t(img.width) * 3;
  std::vector<uint8_t> raw((row + 1) * size_t(img.height));
  uLongf raw_size = uLongf(raw.size());
  if (uncompress(raw.data(), &raw_size, idat.data(), uLong(idat.size())) != Z_OK ||
      raw_size != raw.size())
    return "bad image data";
  img.rgb.assign(row * size_t(img.height), 0);
  for (size_t y = 0; y < size_t(img.height); ++y) {
    const uint8_t filter = raw[y * (row + 1)];
    const uint8_t* src = &raw[y * (row + 1) + 1];
    uint8_t* out = &img.rgb[y * row];
    const uint8_t* up = y > 0 ? out - row : nullptr;
    for (size_t x = 0; x < row; ++x) {
      const int a = x >= 3 ? out[x - 3] : 0, b = up ? up[x] : 0, c = (up && x >= 3) ? up[x - 3] : 0;
      int v = src[x];
      switch (filter) {
        case 0:
          break;
        case 1:
          v += a;
          break;
        case 2:
          v += b;
          break;
        case 3:
          v += (a + b) / 2;
          break;
        case 4:
          v += Paeth(a, b, c);
          break;
        default:
          return "bad filter type";
      }
      out[x] = uint8_t(v & 0xFF);
    }
  }
  return "";
}

}  // namespace machine::testing
