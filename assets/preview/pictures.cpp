// Renders the pictures of the asset generators to PNG files for a look:
// preview_pictures OUT_DIR. The PCX pictures are read back from the data
// directory through the loader-faithful reader, so what is shown is what
// the programs get.
#include "assets/lib/pictures.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "assets/builtin.h"
#include "assets/lib/pcx.h"
#include "assets/lib/picture.h"
#include "machine/png.h"

namespace {

using assets::Palette6;

bool Save(const std::string& path, const std::vector<uint8_t>& rgb, int w, int h) {
  if (!machine::WritePng(path, rgb.data(), w, h)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// A picture through a palette, every pixel shown as a 2x2 block.
bool SaveIndexed(const std::string& path, const uint8_t* pixels, int w, int h,
                 const Palette6& pal) {
  std::vector<uint8_t> big(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < 2 * h; ++y) {
    for (int x = 0; x < 2 * w; ++x)
      big[size_t(y) * size_t(2 * w) + size_t(x)] = pixels[(y / 2) * w + x / 2];
  }
  return Save(path, assets::ToRgb(big, pal), 2 * w, 2 * h);
}

std::vector<uint8_t> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

bool LoadPcx(const std::string& name, assets::PcxReadState& st) {
  const std::vector<uint8_t> file = ReadWhole(std::string(PRESENT_DATA_DIR) + "/" + name);
  assets::ReadPcx(file, st);
  if (st.error) std::fprintf(stderr, "%s: not a readable picture\n", name.c_str());
  return !st.error;
}

// The 256x256 texture a part builds: rows 200..255 repeat row 199.
std::vector<uint8_t> TextureOf(const std::vector<uint8_t>& window) {
  std::vector<uint8_t> tex(65536);
  for (int v = 0; v < 256; ++v) {
    for (int u = 0; u < 256; ++u)
      tex[size_t(v) * 256 + size_t(u)] = window[size_t(std::min(v, 199)) * 320 + size_t(u)];
  }
  return tex;
}

// A light table like TABLE.SIN: the one in the data directory when there is
// one, else a half sine wave 0..256.
std::vector<int16_t> LightTable() {
  const std::vector<uint8_t> file = ReadWhole(std::string(PRESENT_DATA_DIR) + "/TABLE.SIN");
  std::vector<int16_t> t(256);
  for (int i = 0; i < 256; ++i) {
    t[size_t(i)] = file.size() == 512
                       ? int16_t(uint16_t(file[size_t(2 * i)] | (file[size_t(2 * i + 1)] << 8)))
                       : int16_t(std::lround(256 * std::sin(3.14159265358979 * i / 255.0)));
  }
  return t;
}

uint8_t LightValue(int16_t a, int16_t b) {
  const int16_t p = int16_t(uint16_t(uint32_t(int32_t(a) * int32_t(b)) >> 8));
  return uint8_t((uint32_t(int32_t(p) * 63) >> 8) & 0xFF);
}

// storus2.PCX and THING.PCX as read, their 256x256 textures, and the
// storus2 background through storus2.PCX's palette.
bool Textures(const std::string& out) {
  bool ok = true;
  assets::PcxReadState st;
  const struct {
    const char* file;
    const char* png;
  } pics[] = {{"storus2.PCX", "storus2_pcx"}, {"THING.PCX", "thing_pcx"}};
  for (const auto& p : pics) {
    if (!LoadPcx(p.file, st)) return false;
    ok &= SaveIndexed(out + "/" + p.png + ".png", st.window.data(), 320, 200, st.palette6);
    ok &= SaveIndexed(out + "/" + p.png + "_texture.png", TextureOf(st.window).data(), 256, 256,
                      st.palette6);
    if (p.png == std::string("storus2_pcx")) {
      ok &= SaveIndexed(out + "/storus_background.png", StorusBackground, 320, 200, st.palette6);
    }
  }
  return ok;
}

// ENVIRMAP.PCX: its levels stretched to be seen, the shaded texture the
// part builds (level times light value, low byte) through the file's
// palette, and the background through the same palette.
bool EnvMap(const std::string& out) {
  assets::PcxReadState st;
  if (!LoadPcx("ENVIRMAP.PCX", st)) return false;
  bool ok = true;
  Palette6 levels = assets::BlackPalette();
  for (int k = 1; k <= 3; ++k)
    assets::SetColour(levels, k, {uint8_t(21 * k), uint8_t(21 * k), uint8_t(21 * k)});
  ok &= SaveIndexed(out + "/envirmap_pcx_levels.png", st.window.data(), 320, 200, levels);
  const std::vector<int16_t> sin = LightTable();
  std::vector<uint8_t> tex(65536);
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) {
      const unsigned p = st.window[size_t(std::min(i, 199)) * 320 + size_t(j)];
      tex[size_t(i) * 256 + size_t(j)] =
          uint8_t((p * LightValue(sin[size_t(i)], sin[size_t(j)])) & 0xFF);
    }
  }
  ok &= SaveIndexed(out + "/envirmap_shaded_texture.png", tex.data(), 256, 256, st.palette6);
  ok &= SaveIndexed(out + "/envmap_background.png", EnvMapBackground, 320, 200, st.palette6);
  return ok;
}

// The point logo as the part shows it still: each point at
// (160 + X * 256 div 320, 90 + Y * 256 div 320) in colour 80 of its palette,
// and the emblem's grid itself, one point a pixel, both magnified.
bool Logo(const std::string& out) {
  Palette6 pal(PointLogoPalette, PointLogoPalette + 768);
  std::vector<uint8_t> screen(64000, 0), grid(200 * 28, 0);
  for (int i = 0; i < assets::kLogoPointCount; ++i) {
    const int x = LogoPoints[i * 3] - 128, y = LogoPoints[i * 3 + 1] - 128;
    screen[size_t(90 + y * 256 / 320) * 320 + size_t(160 + x * 256 / 320)] = 80;
    grid[size_t(y + 26) * 200 + size_t(x + 106)] = 200;
  }
  bool ok = SaveIndexed(out + "/logo_points_still.png", screen.data(), 320, 200, pal);
  std::vector<uint8_t> big(size_t(800) * 112);
  for (int y = 0; y < 112; ++y) {
    for (int x = 0; x < 800; ++x)
      big[size_t(y) * 800 + size_t(x)] = grid[size_t(y / 4) * 200 + size_t(x / 4)];
  }
  ok &= SaveIndexed(out + "/logo_points_grid.png", big.data(), 800, 112, pal);
  // The palette as a strip, colour i in column i.
  std::vector<uint8_t> strip(256 * 16);
  for (size_t i = 0; i < strip.size(); ++i) strip[i] = uint8_t(i % 256);
  ok &= SaveIndexed(out + "/point_logo_palette.png", strip.data(), 256, 16, pal);
  return ok;
}

// PHONG's caption through its own palette (entries 1..63 as the part's
// ramps set them do not matter: no caption pixel uses them), magnified.
bool Caption(const std::string& out) {
  Palette6 pal(CaptionData.palette, CaptionData.palette + 768);
  std::vector<uint8_t> box(size_t(assets::kCaptionWidth) * assets::kCaptionHeight);
  for (int y = 0; y < assets::kCaptionHeight; ++y) {
    for (int x = 0; x < assets::kCaptionWidth; ++x)
      box[size_t(y) * assets::kCaptionWidth + size_t(x)] = CaptionData.pixels[y * 320 + x];
  }
  std::vector<uint8_t> big(box.size() * 16);
  const int w = assets::kCaptionWidth * 4;
  for (int y = 0; y < assets::kCaptionHeight * 4; ++y) {
    for (int x = 0; x < w; ++x)
      big[size_t(y) * size_t(w) + size_t(x)] =
          box[size_t(y / 4) * assets::kCaptionWidth + size_t(x / 4)];
  }
  return SaveIndexed(out + "/caption.png", big.data(), w, assets::kCaptionHeight * 4, pal) &&
         SaveIndexed(out + "/caption_picture.png", CaptionData.pixels, 320, assets::kCaptionHeight,
                     pal);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  bool ok = Textures(out);
  ok &= EnvMap(out);
  ok &= Logo(out);
  ok &= Caption(out);
  return ok ? 0 : 1;
}
