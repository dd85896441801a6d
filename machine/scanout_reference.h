// For tests: the first, plain scanout, kept as the reference the fast one
// must match pixel for pixel. It decides everything per character clock and
// per pixel, exactly as the line is described in scanout.h, and records for
// each pixel the DAC register it was shown through.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "machine/bios_video.h"
#include "machine/scanout.h"
#include "machine/vga_internal.h"

namespace machine::reference {

struct RefPicture {
  int width = 0, height = 0;
  bool blank = false;          // the screen-off picture: black, through no DAC register
  std::vector<uint8_t> rgb;    // width*height*3
  std::vector<uint8_t> index;  // width*height DAC registers (empty when blank)
};

namespace detail {

enum class Kind { k256, k16, kText };

// The registers decoded once a picture. start and row_step count steps of the address counter, not
// bytes; Address turns the counter into a plane offset by addr_mode (0 byte, 1 word, 2
// doubleword).
struct Layout {
  Kind kind;
  int width, lines, chars;
  int dots;
  int scans_per_row;
  int double_scan;
  uint32_t start;
  uint32_t row_step;
  int line_compare;
  int pan;
  bool pan_split;
  int addr_mode;
  int word_bit;
};

// Pixels to drop at the left: 0 to 3 with 256 colours, where a pixel is two steps of the register,
// and 0 to 7 with 8 dots. With 9 dots a value of 8 or more means none and 0 to 7 mean 1 to 8.
inline int PanPixels(const VgaState& v, Kind kind, int dots) {
  const int value = v.attr[0x13] & 0x0F;
  if (kind == Kind::k256) return (value & 7) >> 1;
  if (dots == 9) return value >= 8 ? 0 : value + 1;
  return value & 7;
}

inline Layout ReadLayout(const VgaState& v) {
  const uint8_t* c = v.crtc;
  Layout l{};
  const uint8_t mode = v.attr[0x10];
  l.kind = !(mode & 0x01) ? Kind::kText : (mode & 0x40) ? Kind::k256 : Kind::k16;
  l.dots = l.kind == Kind::k256 ? 4 : l.kind == Kind::k16 ? 8 : ((v.seq[0x01] & 1) ? 8 : 9);
  l.chars = c[0x01] + 1;
  l.width = l.chars * l.dots;
  if (l.width > kMaxPictureWidth) l.width = kMaxPictureWidth;
  const uint8_t ovf = c[0x07];
  // Bits 8 and 9 come from the overflow register: 0xDF with overflow 0x3E is 0x1DF, 479, so 480
  // lines.
  l.lines = (c[0x12] | ((ovf >> 1) & 1) << 8 | ((ovf >> 6) & 1) << 9) + 1;
  if (l.lines > kMaxPictureHeight) l.lines = kMaxPictureHeight;
  l.scans_per_row = (c[0x09] & 0x1F) + 1;
  l.double_scan = (c[0x09] >> 7) & 1;
  l.start = uint32_t(c[0x0C] << 8 | c[0x0D]);
  l.row_step = uint32_t(c[0x13]) * 2;
  l.line_compare = c[0x18] | ((ovf >> 4) & 1) << 8 | ((c[0x09] >> 6) & 1) << 9;
  l.pan = PanPixels(v, l.kind, l.dots);
  l.pan_split = (mode & 0x20) != 0;
  // Doubleword addressing wins over the byte/word choice.
  l.addr_mode = (c[0x14] & 0x40) ? 2 : (c[0x17] & 0x40) ? 0 : 1;
  l.word_bit = (c[0x17] & 0x20) ? 15 : 13;
  return l;
}

// The counter bits shifted out at the top come back in at the bottom, so doubleword counter 80
// gives 320 and 16384 gives 1. The cast wraps the result within a 64K plane.
inline uint16_t Address(const Layout& l, uint32_t counter) {
  switch (l.addr_mode) {
    case 2:
      return uint16_t((counter << 2) | ((counter >> 14) & 3));
    case 1:
      return uint16_t((counter << 1) | ((counter >> l.word_bit) & 1));
    default:
      return uint16_t(counter);
  }
}

// Plane enable masks the index before the palette lookup. Colour select then supplies bits 6 and
// 7, and with mode bit 7 set also replaces bits 4 and 5: palette 0x14 with select 0x0F gives 0xD4,
// or 0xF4 with the bit set.
inline uint8_t AttributeColour(const VgaState& v, uint8_t index) {
  const uint8_t pal = v.attr[index & v.attr[0x12] & 0x0F] & 0x3F;
  const uint8_t select = v.attr[0x14];
  uint8_t out = uint8_t((pal & 0x3F) | (select & 0x0C) << 4);
  if (v.attr[0x10] & 0x80) out = uint8_t((out & 0xCF) | (select & 0x03) << 4);
  return out;
}

inline void Fetch256(const VgaState& v, const Layout& l, uint32_t counter, uint8_t* idx, int n) {
  for (int x = 0; x < n; x += 4, ++counter) {
    const uint16_t a = Address(l, counter);
    // n includes the panning and need not be a multiple of four, so the last group may be cut
    // short.
    for (int p = 0; p < 4 && x + p < n; ++p) idx[x + p] = v.planes[p][a];
  }
}

inline void Fetch16(const VgaState& v, const Layout& l, uint32_t counter, uint8_t* idx, int n) {
  for (int x = 0; x < n; x += 8, ++counter) {
    const uint16_t a = Address(l, counter);
    const uint8_t b0 = v.planes[0][a], b1 = v.planes[1][a], b2 = v.planes[2][a],
                  b3 = v.planes[3][a];
    for (int k = 0; k < 8 && x + k < n; ++k) {
      // Bit 7 of a plane byte is the leftmost pixel, and plane p supplies bit p of the index.
      const int s = 7 - k;
      const int i =
          ((b0 >> s) & 1) | ((b1 >> s) & 1) << 1 | ((b2 >> s) & 1) << 2 | ((b3 >> s) & 1) << 3;
      idx[x + k] = AttributeColour(v, uint8_t(i));
    }
  }
}

inline void FetchText(const VgaState& v, const Layout& l, uint32_t counter, int scan, uint8_t* idx,
                      int n) {
  const uint8_t* font = BiosFont8x8();
  // Spreads the 8 font rows over the cell height: in a 16-line cell scan 15 shows row 7. scan is
  // below scans_per_row, so the row stays below 8.
  const int glyph_row = scan * 8 / l.scans_per_row;
  const bool line_chars = (v.attr[0x10] & 0x04) != 0;
  for (int x = 0; x < n; x += l.dots, ++counter) {
    const uint16_t a = Address(l, counter);
    const uint8_t ch = v.planes[0][a], at = v.planes[1][a];
    const uint8_t fg = AttributeColour(v, at & 0x0F), bg = AttributeColour(v, at >> 4);
    const uint8_t bits = font[8 * ch + glyph_row];
    for (int k = 0; k < l.dots && x + k < n; ++k) {
      // The ninth dot is background, except that characters C0h to DFh repeat their eighth dot
      // when line characters are enabled.
      bool on =
          k < 8 ? ((bits >> (7 - k)) & 1) : (line_chars && ch >= 0xC0 && ch <= 0xDF && (bits & 1));
      idx[x + k] = on ? fg : bg;
    }
  }
}

inline void ScanLine(const VgaState& v, const Layout& l, int line, uint8_t* idx) {
  const bool split = line > l.line_compare;
  const int first = split ? l.line_compare + 1 : 0;
  const int scan_line = (line - first) >> l.double_scan;
  const int row = scan_line / l.scans_per_row;
  const int scan = scan_line % l.scans_per_row;
  const uint32_t counter = (split ? 0 : l.start) + uint32_t(row) * l.row_step;
  const int pan = split && l.pan_split ? 0 : l.pan;
  // Fetches pan extra pixels and skips them in the copy below. Width is at most 720 and pan at
  // most 8, so raw has room.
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

// Doubling both terms lets half the divisor be added as a whole number, to round to nearest: 11
// gives 5673 / 126 = 45, where plain division would give 44.
inline uint8_t To8(uint8_t v6) {
  return uint8_t(((v6 & 0x3F) * 255 * 2 + 63) / 126);
}

}  // namespace detail

inline RefPicture ReferenceScanout(const VgaState& v) {
  using namespace detail;
  const Layout l = ReadLayout(v);
  RefPicture out;
  out.width = l.width;
  out.height = l.lines;
  out.rgb.assign(size_t(l.width) * size_t(l.lines) * 3, 0);
  out.blank = (v.seq[0x01] & 0x20) != 0;
  // rgb is already black at full size, and index stays empty.
  if (out.blank) return out;
  out.index.assign(size_t(l.width) * size_t(l.lines), 0);
  // With the palette source off, the whole line shows the overscan register, still through the pel
  // mask and the DAC.
  const bool palette_off = (v.attr_index & 0x20) == 0;
  for (int line = 0; line < l.lines; ++line) {
    uint8_t* idx = out.index.data() + size_t(line) * size_t(l.width);
    if (palette_off) {
      std::memset(idx, v.attr[0x11], size_t(l.width));
    } else {
      ScanLine(v, l, line, idx);
    }
    for (int x = 0; x < l.width; ++x) {
      // The mask is stored back before the lookup, so index holds the register really shown.
      idx[x] = uint8_t(idx[x] & v.dac_mask);
      for (int k = 0; k < 3; ++k)
        out.rgb[(size_t(line) * size_t(l.width) + size_t(x)) * 3 + size_t(k)] =
            To8(v.dac[idx[x]][k]);
    }
  }
  return out;
}

}  // namespace machine::reference
