#include "assets/lib/pcx.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace assets {
namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBlockBytes = 769;  // the marker and 768 palette bytes
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr uint8_t kCountFlag = 0xC0;
constexpr uint8_t kMaxRun = 63;

void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t(v >> 8);
}

std::vector<uint8_t> Header() {
  std::vector<uint8_t> h(kHeaderBytes, 0);
  h[0] = 0x0A;                   // manufacturer mark
  h[1] = 5;                      // version: 256-colour palette at the end
  h[2] = 1;                      // run-length encoding
  h[3] = 8;                      // bits per pixel in a plane
  PutWord(h, 8, kPcxWidth - 1);  // window: 0, 0 .. 319, 199
  PutWord(h, 10, kPcxHeight - 1);
  PutWord(h, 12, kPcxWidth);  // resolution
  PutWord(h, 14, kPcxHeight);
  h[65] = 1;                  // one plane
  PutWord(h, 66, kPcxWidth);  // bytes per line
  PutWord(h, 68, 1);          // colour palette
  return h;
}

void EncodeLine(const uint8_t* line, std::vector<uint8_t>& out) {
  int x = 0;
  while (x < kPcxWidth) {
    const uint8_t v = line[x];
    int run = 1;
    while (x + run < kPcxWidth && run < kMaxRun && line[x + run] == v) ++run;
    // A lone value below C0h stands for itself; anything else needs a count.
    if (run > 1 || v >= kCountFlag) out.push_back(uint8_t(kCountFlag | run));
    out.push_back(v);
    x += run;
  }
}

// One chunk of run-length data into the window, continuing the pending run.
void DecodeChunk(const uint8_t* chunk, size_t len, uint8_t& run_left, uint16_t& dest_ofs,
                 PcxReadState& state) {
  for (size_t i = 0; i < len; ++i) {
    const uint8_t b = chunk[i];
    if (run_left > 0) {
      for (uint8_t n = 0; n < run_left; ++n) state.window[dest_ofs++] = b;
      state.written += run_left;
      run_left = 0;
    } else if (b >= kCountFlag) {
      run_left = uint8_t(b & kMaxRun);
    } else {
      state.window[dest_ofs++] = b;
      ++state.written;
    }
  }
}

}  // namespace

uint8_t PaletteByteFrom6(uint8_t v6) {
  return uint8_t((v6 & 63) * 4 + ((v6 & 63) >> 4));
}

std::vector<uint8_t> EncodePcx(const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& palette6) {
  if (pixels.size() != kPcxPixels || palette6.size() != 768) {
    std::fprintf(stderr, "EncodePcx: a 320x200 picture and a 768-byte palette are needed\n");
    std::exit(1);
  }
  std::vector<uint8_t> out = Header();
  for (int y = 0; y < kPcxHeight; ++y) EncodeLine(&pixels[size_t(y) * kPcxWidth], out);
  out.push_back(kPaletteMarker);
  for (uint8_t v : palette6) out.push_back(PaletteByteFrom6(v));
  return out;
}

void ReadPcx(const std::vector<uint8_t>& file, PcxReadState& state, size_t chunk_bytes) {
  state.written = 0;
  if (file.size() < kPaletteBlockBytes || file[1] < 5 || chunk_bytes == 0) {
    state.error = true;
    return;
  }
  state.error = false;
  const int64_t data_end = int64_t(file.size()) - int64_t(kPaletteBlockBytes);
  // A file without room for pixel data decodes nothing and goes straight to
  // the marker test.
  if (data_end > int64_t(kHeaderBytes)) {
    size_t pos = kHeaderBytes;
    int64_t read_pos = int64_t(kHeaderBytes);
    uint8_t run_left = 0;
    uint16_t dest_ofs = 0;
    for (;;) {
      size_t len = std::min(chunk_bytes, file.size() - pos);
      const uint8_t* chunk = &file[pos];
      pos += len;
      read_pos += int64_t(len);
      if (read_pos > data_end) len -= size_t(read_pos - data_end);
      DecodeChunk(chunk, len, run_left, dest_ofs, state);
      if (pos >= file.size() || read_pos >= data_end) break;
    }
  }
  if (file[size_t(data_end)] != kPaletteMarker) {
    state.error = true;
    return;
  }
  for (size_t i = 0; i < 768; ++i) state.palette6[i] = uint8_t(file[size_t(data_end) + 1 + i] >> 2);
}

}  // namespace assets
