#include "machine/png.h"

#include <zlib.h>

#include <cstdio>
#include <memory>

#include "machine/crc32.h"
#include "machine/display.h"

namespace machine {
namespace {

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

// One chunk: length, type, data, CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char type[5], const std::vector<uint8_t>& data) {
  PutBe32(out, uint32_t(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBe32(out, Crc32(out.data() + type_at, out.size() - type_at));
}

// The scan lines with filter type 0 (none) in front of each, deflated.
bool CompressRows(const uint8_t* rgb, int width, int height, std::vector<uint8_t>& out) {
  const size_t row = size_t(width) * 3;
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), rgb + row * size_t(y), rgb + row * size_t(y + 1));
  }
  uLongf size = compressBound(uLong(raw.size()));
  out.resize(size);
  if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  out.resize(size);
  return true;
}

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WritePng(const std::string& path, const uint8_t* rgb, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBe32(header, uint32_t(width));
  PutBe32(header, uint32_t(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters, no interlace
  PutChunk(file, "IHDR", header);
  std::vector<uint8_t> data;
  if (!CompressRows(rgb, width, height, data)) return false;
  PutChunk(file, "IDAT", data);
  PutChunk(file, "IEND", {});

  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  const bool written = std::fwrite(file.data(), 1, file.size(), f.get()) == file.size();
  const bool closed = std::fclose(f.release()) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());  // leave no truncated picture behind
  return false;
}

bool WritePng(const std::string& path, const Picture& picture) {
  if (PictureRgbBytes(picture) != size_t(picture.width) * picture.height * 3) return false;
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
