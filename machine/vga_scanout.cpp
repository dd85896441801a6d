// Scanout: each displayed line is fetched as the CRT controller would, one
// character clock at a time from the address counter, then turned into
// colour indices (256-colour, 16-colour planar or text) and RGB.
#include <cstring>

#include "machine/scanout.h"
#include "machine/vga_internal.h"

namespace machine {
namespace {

enum class Kind { k256, k16, kText };

// Everything the line loop needs, read once from the registers.
struct Layout {
  Kind kind;
  int width, lines, chars;
  int dots;           // pixels per character clock
  int scans_per_row;  // maximum scan line + 1
  int double_scan;    // 1 when CRTC 09h bit 7 shows every line twice
  uint32_t start;     // start address (counter units)
  uint32_t row_step;  // counter units per row
  int line_compare;
  int pan;         // pixels of horizontal panning
  bool pan_split;  // the split screen is not panned
  int addr_mode;   // 0 byte, 1 word, 2 doubleword
  int word_bit;    // bit of the counter that word mode puts into bit 0
};

int PanPixels(const VgaState& v, Kind kind, int dots) {
  const int value = v.attr[0x13] & 0x0F;
  if (kind == Kind::k256) return (value & 7) >> 1;
  if (dots == 9) return value >= 8 ? 0 : value + 1;
  return value & 7;
}

Layout ReadLayout(const VgaState& v) {
  const uint8_t* c = v.crtc;
  Layout l{};
  const uint8_t mode = v.attr[0x10];
  l.kind = !(mode & 0x01) ? Kind::kText : (mode & 0x40) ? Kind::k256 : Kind::k16;
  l.dots = l.kind == Kind::k256 ? 4 : l.kind == Kind::k16 ? 8 : ((v.seq[0x01] & 1) ? 8 : 9);
  l.chars = c[0x01] + 1;
  l.width = l.chars * l.dots;
  if (l.width > kMaxPictureWidth) l.width = kMaxPictureWidth;
  const uint8_t ovf = c[0x07];
  l.lines = (c[0x12] | ((ovf >> 1) & 1) << 8 | ((ovf >> 6) & 1) << 9) + 1;
  if (l.lines > kMaxPictureHeight) l.lines = kMaxPictureHeight;
  l.scans_per_row = (c[0x09] & 0x1F) + 1;
  l.double_scan = (c[0x09] >> 7) & 1;
  l.start = uint32_t(c[0x0C] << 8 | c[0x0D]);
  l.row_step = uint32_t(c[0x13]) * 2;
  l.line_compare = c[0x18] | ((ovf >> 4) & 1) << 8 | ((c[0x09] >> 6) & 1) << 9;
  l.pan = PanPixels(v, l.kind, l.dots);
  l.pan_split = (mode & 0x20) != 0;
  l.addr_mode = (c[0x14] & 0x40) ? 2 : (c[0x17] & 0x40) ? 0 : 1;
  l.word_bit = (c[0x17] & 0x20) ? 15 : 13;
  return l;
}

uint16_t Address(const Layout& l, uint32_t counter) {
  switch (l.addr_mode) {
    case 2:
      return uint16_t((counter << 2) | ((counter >> 14) & 3));
    case 1:
      return uint16_t((counter << 1) | ((counter >> l.word_bit) & 1));
    default:
      return uint16_t(counter);
  }
}

// Attribute controller output for a 4-bit colour: palette register, then
// the colour select bits above it.
uint8_t AttributeColour(const VgaState& v, uint8_t index) {
  const uint8_t pal = v.attr[index & v.attr[0x12] & 0x0F] & 0x3F;
  const uint8_t select = v.attr[0x14];
  uint8_t out = uint8_t((pal & 0x3F) | (select & 0x0C) << 4);
  if (v.attr[0x10] & 0x80) out = uint8_t((out & 0xCF) | (select & 0x03) << 4);
  return out;
}

// Fills idx with n pixels of one line starting at counter (n includes the
// panned-away pixels).
void Fetch256(const VgaState& v, const Layout& l, uint32_t counter, uint8_t* idx, int n) {
  for (int x = 0; x < n; x += 4, ++counter) {
    const uint16_t a = Address(l, counter);
    for (int p = 0; p < 4 && x + p < n; ++p) idx[x + p] = v.planes[p][a];
  }
}

void Fetch16(const VgaState& v, const Layout& l, uint32_t counter, uint8_t* idx, int n) {
  uint8_t colour[16];
  for (int i = 0; i < 16; ++i) colour[i] = AttributeColour(v, uint8_t(i));
  for (int x = 0; x < n; x += 8, ++counter) {
    const uint16_t a = Address(l, counter);
    const uint8_t b0 = v.planes[0][a], b1 = v.planes[1][a], b2 = v.planes[2][a],
                  b3 = v.planes[3][a];
    for (int k = 0; k < 8 && x + k < n; ++k) {
      const int s = 7 - k;
      const int i =
          ((b0 >> s) & 1) | ((b1 >> s) & 1) << 1 | ((b2 >> s) & 1) << 2 | ((b3 >> s) & 1) << 3;
      idx[x + k] = colour[i];
    }
  }
}

void FetchText(const VgaState& v, const Layout& l, uint32_t counter, int scan, uint8_t* idx,
               int n) {
  const uint8_t* font = BiosFont8x8();
  const int glyph_row = scan * 8 / l.scans_per_row;
  const bool line_chars = (v.attr[0x10] & 0x04) != 0;
  for (int x = 0; x < n; x += l.dots, ++counter) {
    const uint16_t a = Address(l, counter);
    const uint8_t ch = v.planes[0][a], at = v.planes[1][a];
    const uint8_t fg = AttributeColour(v, at & 0x0F), bg = AttributeColour(v, at >> 4);
    const uint8_t bits = font[8 * ch + glyph_row];
    for (int k = 0; k < l.dots && x + k < n; ++k) {
      bool on =
          k < 8 ? ((bits >> (7 - k)) & 1) : (line_chars && ch >= 0xC0 && ch <= 0xDF && (bits & 1));
      idx[x + k] = on ? fg : bg;
    }
  }
}

struct Rgb {
  uint8_t c[256][3];
};

void BuildRgb(const VgaState& v, Rgb& rgb) {
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = v.dac[i & v.dac_mask];
    for (int k = 0; k < 3; ++k) rgb.c[i][k] = uint8_t(((e[k] & 0x3F) * 255 * 2 + 63) / 126);
  }
}

void FillLine(uint8_t* out, int width, const uint8_t* rgb) {
  for (int x = 0; x < width; ++x) std::memcpy(out + 3 * x, rgb, 3);
}

void ScanLine(const VgaState& v, const Layout& l, int line, uint8_t* idx) {
  // The address counter restarts at 0 after the line-compare line.
  const bool split = line > l.line_compare;
  const int first = split ? l.line_compare + 1 : 0;
  const int scan_line = (line - first) >> l.double_scan;
  const int row = scan_line / l.scans_per_row;
  const int scan = scan_line % l.scans_per_row;
  const uint32_t counter = (split ? 0 : l.start) + uint32_t(row) * l.row_step;
  const int pan = split && l.pan_split ? 0 : l.pan;
  const int n = l.width + pan;
  uint8_t raw[kMaxPictureWidth + 16];
  switch (l.kind) {
    case Kind::k256:
      Fetch256(v, l, counter, raw, n);
      break;
    case Kind::k16:
      Fetch16(v, l, counter, raw, n);
      break;
    case Kind::kText:
      FetchText(v, l, counter, scan, raw, n);
      break;
  }
  std::memcpy(idx, raw + pan, size_t(l.width));
}

}  // namespace

void Scanout(Picture& out) {
  const VgaState& v = Vga();
  const Layout l = ReadLayout(v);
  out.width = uint16_t(l.width);
  out.height = uint16_t(l.lines);
  out.hsync_negative = (v.misc_output >> 6) & 1;
  out.vsync_negative = (v.misc_output >> 7) & 1;
  static Rgb rgb;
  BuildRgb(v, rgb);
  // The screen is blanked while the sequencer's screen-off bit is set, and
  // shows the overscan colour while the attribute controller's palette
  // address source is off (its registers being loaded).
  const bool screen_off = (v.seq[0x01] & 0x20) != 0;
  const bool palette_off = (v.attr_index & 0x20) == 0;
  uint8_t idx[kMaxPictureWidth];
  for (int line = 0; line < l.lines; ++line) {
    uint8_t* row = out.rgb + size_t(line) * size_t(l.width) * 3;
    if (screen_off) {
      std::memset(row, 0, size_t(l.width) * 3);
      continue;
    }
    if (palette_off) {
      FillLine(row, l.width, rgb.c[v.attr[0x11]]);
      continue;
    }
    ScanLine(v, l, line, idx);
    for (int x = 0; x < l.width; ++x) std::memcpy(row + 3 * x, rgb.c[idx[x]], 3);
  }
}

}  // namespace machine
