// Scanout: each displayed line is fetched as the CRT controller would, one
// character clock at a time from the address counter, then turned into
// DAC registers (256-colour, 16-colour planar or text) and RGB.
//
// What is fixed for a frame is decided once: the address mode (one loop per
// mode), the colour tables, and how many whole character clocks a line needs
// (they go to a line buffer with room for the last one, so no pixel is
// bounds-tested). A line whose address counter, panning and glyph row equal
// the previous line's is the same picture line and is copied (mode 13h's
// doubled rows, scan doubling).
#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "machine/rgb_lines.h"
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

// The memory address of a character clock's counter value.
template <int kMode>
uint16_t Address(uint32_t counter, int word_bit) {
  if constexpr (kMode == 2) return uint16_t((counter << 2) | ((counter >> 14) & 3));
  if constexpr (kMode == 1) return uint16_t((counter << 1) | ((counter >> word_bit) & 1));
  return uint16_t(counter);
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

// A 6-bit DAC value v as 8 bits: v * 255 / 63, rounded.
constexpr std::array<uint8_t, 64> kTo8 = [] {
  std::array<uint8_t, 64> t{};
  for (int v = 0; v < 64; ++v) t[size_t(v)] = uint8_t((v * 255 * 2 + 63) / 126);
  return t;
}();

// The colour tables of one frame.
struct Colours {
  uint8_t mask;      // pel mask
  uint8_t attr[16];  // DAC register of each 4-bit colour (pel mask applied)
  RgbTable rgb;      // the colour of each pixel value's DAC register
};

void BuildColours(const VgaState& v, Colours& c, uint8_t (&palette)[256][3]) {
  c.mask = v.dac_mask;
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) palette[i][k] = kTo8[v.dac[i][k] & 0x3F];
  for (int i = 0; i < 256; ++i) {
    const uint8_t* e = palette[i & c.mask];
    c.rgb.rgb[i] = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16;
  }
  SplitChannels(c.rgb);
  for (int i = 0; i < 16; ++i) c.attr[i] = uint8_t(AttributeColour(v, uint8_t(i)) & c.mask);
}

#if defined(__x86_64__)
// Byte j of the permute of planes p and p + 1: byte j & ~3 of plane p + 1
// where j % 4 == odd, of plane p elsewhere (64 selects the second operand).
struct alignas(64) PlanePick {
  uint8_t from[64];
};
constexpr PlanePick MakePlanePick(int odd) {
  PlanePick t{};
  for (int j = 0; j < 64; ++j) t.from[j] = uint8_t((j & 3) == odd ? 64 + (j & ~3) : (j & ~3));
  return t;
}
constexpr PlanePick kPick01 = MakePlanePick(1), kPick23 = MakePlanePick(3);

// The same sixteen clocks at a time by byte permutes (x86-64 with AVX-512
// VBMI): 64 bytes of each plane hold 16 clocks; planes 0 and 1 give bytes 0
// and 1 of each pixel group, planes 2 and 3 bytes 2 and 3.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int FetchDoublewordRun16(
    const VgaState& v, uint32_t first, uint32_t low, uint16_t a0, int clocks, uint8_t* out) {
  const __m512i pick01 = _mm512_load_si512(kPick01.from), pick23 = _mm512_load_si512(kPick23.from);
  constexpr __mmask64 kUpper = 0xCCCCCCCCCCCCCCCCull;  // bytes 2 and 3 of each group
  int i = 0;
  for (; i + 16 <= clocks && 4 * (first + uint32_t(i) + 16) + low <= 0x10000; i += 16, out += 64) {
    const size_t a = a0 + size_t(4 * i);
    const __m512i p0 = _mm512_loadu_si512(v.planes[0] + a),
                  p1 = _mm512_loadu_si512(v.planes[1] + a),
                  p2 = _mm512_loadu_si512(v.planes[2] + a),
                  p3 = _mm512_loadu_si512(v.planes[3] + a);
    const __m512i lo = _mm512_permutex2var_epi8(p0, pick01, p1);
    const __m512i hi = _mm512_permutex2var_epi8(p2, pick23, p3);
    _mm512_storeu_si512(out, _mm512_mask_blend_epi8(kUpper, lo, hi));
  }
  return i;
}
#else
int FetchDoublewordRun16(const VgaState&, uint32_t, uint32_t, uint16_t, int, uint8_t*) {
  return 0;
}
#endif

// Doubleword mode with the counter's low 14 bits not wrapping: clock i's
// byte is 4 * i after the first clock's in every plane, so 16 bytes of a
// plane hold 4 clocks, one in each 32-bit lane's low byte. Returns the
// clocks done (whole groups of 4 that stay inside the planes).
int FetchDoublewordRun(const VgaState& v, uint32_t counter, int clocks, uint8_t* out) {
  if constexpr (std::endian::native != std::endian::little) return 0;
  using U32x4 = uint32_t __attribute__((vector_size(16)));
  const uint32_t first = counter & 0x3FFF, low = (counter >> 14) & 3;
  const uint16_t a0 = Address<2>(counter, 0);
  int i = HostPermutesBytes() ? FetchDoublewordRun16(v, first, low, a0, clocks, out) : 0;
  out += 4 * i;
  for (; i + 4 <= clocks && 4 * (first + uint32_t(i) + 4) + low <= 0x10000; i += 4, out += 16) {
    const size_t a = a0 + size_t(4 * i);
    U32x4 p0, p1, p2, p3;
    std::memcpy(&p0, v.planes[0] + a, 16);
    std::memcpy(&p1, v.planes[1] + a, 16);
    std::memcpy(&p2, v.planes[2] + a, 16);
    std::memcpy(&p3, v.planes[3] + a, 16);
    const U32x4 px = (p0 & 0xFF) | (p1 & 0xFF) << 8 | (p2 & 0xFF) << 16 | p3 << 24;
    std::memcpy(out, &px, 16);
  }
  return i;
}

// Byte mode with the counter not wrapping: 8 bytes of each plane are 8
// clocks; a byte transpose makes them 32 pixels. Returns the clocks done.
int FetchByteRun(const VgaState& v, uint32_t counter, int clocks, uint8_t* out) {
  constexpr uint64_t kBytes = 0x00FF00FF00FF00FF, kWords = 0x0000FFFF0000FFFF,
                     kLow = 0x00000000FFFFFFFF;
  const size_t a0 = counter & 0xFFFF;
  int i = 0;
  for (; i + 8 <= clocks && a0 + size_t(i) + 8 <= 0x10000; i += 8, out += 32) {
    const size_t a = a0 + size_t(i);
    const uint64_t p0 = GetLe64(v.planes[0] + a), p1 = GetLe64(v.planes[1] + a),
                   p2 = GetLe64(v.planes[2] + a), p3 = GetLe64(v.planes[3] + a);
    // Planes 0 and 1 byte by byte (clocks 0 2 4 6, then 1 3 5 7), 2 and 3 too.
    const uint64_t even01 = (p0 & kBytes) | ((p1 << 8) & ~kBytes);
    const uint64_t odd01 = ((p0 >> 8) & kBytes) | (p1 & ~kBytes);
    const uint64_t even23 = (p2 & kBytes) | ((p3 << 8) & ~kBytes);
    const uint64_t odd23 = ((p2 >> 8) & kBytes) | (p3 & ~kBytes);
    // Then the pairs word by word: clocks 0 and 4, 2 and 6, 1 and 5, 3 and 7.
    const uint64_t c04 = (even01 & kWords) | ((even23 << 16) & ~kWords);
    const uint64_t c26 = ((even01 >> 16) & kWords) | (even23 & ~kWords);
    const uint64_t c15 = (odd01 & kWords) | ((odd23 << 16) & ~kWords);
    const uint64_t c37 = ((odd01 >> 16) & kWords) | (odd23 & ~kWords);
    PutLe64(out, (c04 & kLow) | c15 << 32);
    PutLe64(out + 8, (c26 & kLow) | c37 << 32);
    PutLe64(out + 16, (c04 >> 32) | (c15 & ~kLow));
    PutLe64(out + 24, (c26 >> 32) | (c37 & ~kLow));
  }
  return i;
}

// Pixel values of `clocks` character clocks of 4 pixels, one from each
// plane, through the pel mask.
template <int kMode>
void Fetch256(const VgaState& v, const Colours& c, int word_bit, uint32_t counter, int clocks,
              uint8_t* out) {
  int i = 0;
  if constexpr (kMode == 2) i = FetchDoublewordRun(v, counter, clocks, out);
  if constexpr (kMode == 0) i = FetchByteRun(v, counter, clocks, out);
  for (; i < clocks; ++i) {
    const uint16_t a = Address<kMode>(counter + uint32_t(i), word_bit);
    for (int p = 0; p < 4; ++p) out[4 * i + p] = v.planes[p][a];
  }
  if (c.mask != 0xFF)
    for (int x = 0; x < 4 * clocks; ++x) out[x] = uint8_t(out[x] & c.mask);
}

// Bit 7 - k of a byte moved to bit 0 of byte k: a plane byte's 8 pixels as 8
// bytes, leftmost first.
constexpr std::array<uint64_t, 256> kSpread = [] {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; ++b)
    for (int k = 0; k < 8; ++k)
      if ((b >> (7 - k)) & 1) t[size_t(b)] |= uint64_t(1) << (8 * k);
  return t;
}();

// DAC registers of `clocks` character clocks of 8 pixels, bit by bit from
// the four planes through the attribute palette.
template <int kMode>
void Fetch16(const VgaState& v, const Colours& c, int word_bit, uint32_t counter, int clocks,
             uint8_t* out) {
  for (int i = 0; i < clocks; ++i, ++counter, out += 8) {
    const uint16_t a = Address<kMode>(counter, word_bit);
    const uint64_t px = kSpread[v.planes[0][a]] | kSpread[v.planes[1][a]] << 1 |
                        kSpread[v.planes[2][a]] << 2 | kSpread[v.planes[3][a]] << 3;
    for (int k = 0; k < 8; ++k) out[k] = c.attr[(px >> (8 * k)) & 0x0F];
  }
}

// DAC registers of `clocks` text cells of `dots` pixels at one glyph row.
template <int kMode>
void FetchText(const VgaState& v, const Colours& c, int word_bit, uint32_t counter, int clocks,
               int dots, int glyph_row, uint8_t* out) {
  const uint8_t* font = BiosFont8x8() + glyph_row;
  const bool line_chars = (v.attr[0x10] & 0x04) != 0;
  for (int i = 0; i < clocks; ++i, ++counter, out += dots) {
    const uint16_t a = Address<kMode>(counter, word_bit);
    const uint8_t ch = v.planes[0][a], at = v.planes[1][a];
    const uint8_t fg = c.attr[at & 0x0F], bg = c.attr[at >> 4];
    const uint8_t bits = font[8 * ch];
    for (int k = 0; k < 8; ++k) out[k] = ((bits >> (7 - k)) & 1) ? fg : bg;
    // The ninth dot repeats the eighth for the line-drawing characters.
    if (dots == 9) out[8] = (line_chars && ch >= 0xC0 && ch <= 0xDF && (bits & 1)) ? fg : bg;
  }
}

// What decides a line's pixels besides the frame's registers; two lines
// with equal keys are equal.
struct LineKey {
  uint32_t counter;
  int pan;
  int glyph_row;  // text only
  friend bool operator==(const LineKey&, const LineKey&) = default;
};

// The lines' keys, top to bottom: the counter steps a row every
// scans_per_row scan lines (each line taken twice with scan doubling) and
// restarts at 0 after the line-compare line.
class LineKeys {
 public:
  explicit LineKeys(const Layout& l) : l_(l), counter_(l.start), pan_(l.pan) {}
  LineKey Next() {
    const int glyph_row = l_.kind == Kind::kText ? scan_ * 8 / l_.scans_per_row : 0;
    const LineKey k{counter_, pan_, glyph_row};
    if (line_++ == l_.line_compare) {
      counter_ = 0, scan_ = 0, repeat_ = 0;
      if (l_.pan_split) pan_ = 0;
    } else if (++repeat_ > l_.double_scan) {
      repeat_ = 0;
      if (++scan_ == l_.scans_per_row) scan_ = 0, counter_ += l_.row_step;
    }
    return k;
  }

 private:
  const Layout& l_;
  uint32_t counter_;
  int pan_;
  int line_ = 0, scan_ = 0, repeat_ = 0;
};

// The line's DAC registers: width of them from the returned pointer, which
// is into `line` (room for kMaxPictureWidth + 32).
template <int kMode>
const uint8_t* ScanLine(const VgaState& v, const Layout& l, const Colours& c, const LineKey& k,
                        uint8_t* line) {
  const int clocks = (l.width + k.pan + l.dots - 1) / l.dots;
  switch (l.kind) {
    case Kind::k256:
      Fetch256<kMode>(v, c, l.word_bit, k.counter, clocks, line);
      break;
    case Kind::k16:
      Fetch16<kMode>(v, c, l.word_bit, k.counter, clocks, line);
      break;
    case Kind::kText:
      FetchText<kMode>(v, c, l.word_bit, k.counter, clocks, l.dots, k.glyph_row, line);
      break;
  }
  return line + k.pan;
}

// A line copied from the one above. Kept out of line so that the copy is
// the C library's, which is much faster on lines than an inlined string move.
[[gnu::noinline]] void CopyLine(uint8_t* to, size_t n) {
  std::memcpy(to, to - n, n);
}

// One frame's lines over the picture in `out`; `keep`: out holds the last
// picture at this size and palette, so a line of the same DAC registers is
// left as it is.
template <int kMode>
void ScanLines(const VgaState& v, const Layout& l, const Colours& c, bool keep, Picture& out) {
  const size_t w = size_t(l.width);
  LineKeys keys(l);
  LineKey prev{};
  alignas(16) uint8_t fetched[kMaxPictureWidth + 32];
  for (int line = 0; line < l.lines; ++line) {
    uint8_t* idx = out.index + size_t(line) * w;
    uint8_t* rgb = out.rgb + size_t(line) * w * 3;
    LineChange& change = out.lines[line];
    const LineKey k = keys.Next();
    // The line's registers: those of the line above when it is fetched from
    // the same place (doubled rows), else fetched.
    const bool repeat = line > 0 && k == prev;
    prev = k;
    const uint8_t* now = repeat ? idx - w : ScanLine<kMode>(v, l, c, k, fetched);
    if (keep && std::memcmp(now, idx, w) == 0) {
      change = LineChange::kKept;
    } else if (repeat || (line > 0 && std::memcmp(now, idx - w, w) == 0)) {
      CopyLine(idx, w);
      CopyLine(rgb, w * 3);
      change = LineChange::kAsAbove;
    } else {
      std::memcpy(idx, now, w);
      LineToRgb(c.rgb, idx, l.width, rgb);
      change = LineChange::kNew;
    }
  }
}

// Every line one DAC register (the overscan colour).
void FillLines(const Layout& l, const Colours& c, uint8_t reg, Picture& out) {
  const size_t w = size_t(l.width);
  std::memset(out.index, reg, w * size_t(l.lines));
  LineToRgb(c.rgb, out.index, l.width, out.rgb);
  out.lines[0] = LineChange::kNew;
  for (int line = 1; line < l.lines; ++line) {
    CopyLine(out.rgb + size_t(line) * w * 3, w * 3);
    out.lines[line] = LineChange::kAsAbove;
  }
}

}  // namespace

void Scanout(Picture& out) {
  static uint64_t serial = 0;
  const VgaState& v = Vga();
  const Layout l = ReadLayout(v);
  Colours colours;
  uint8_t palette[256][3];
  BuildColours(v, colours, palette);
  // The lines of the picture in out are known to show their registers
  // through this palette when the last Scanout into it made them so.
  const bool keep = out.serial != 0 && out.indexed && out.width == l.width &&
                    out.height == l.lines && std::memcmp(out.palette, palette, sizeof palette) == 0;
  out.base_serial = out.serial;
  out.serial = ++serial;
  out.width = uint16_t(l.width);
  out.height = uint16_t(l.lines);
  out.hsync_negative = (v.misc_output >> 6) & 1;
  out.vsync_negative = (v.misc_output >> 7) & 1;
  std::memcpy(out.palette, palette, sizeof palette);
  // The screen is blanked while the sequencer's screen-off bit is set, and
  // shows the overscan colour while the attribute controller's palette
  // address source is off (its registers being loaded).
  if (v.seq[0x01] & 0x20) {
    out.indexed = 0;
    std::memset(out.rgb, 0, size_t(l.width) * size_t(l.lines) * 3);
    for (int line = 0; line < l.lines; ++line)
      out.lines[line] = line == 0 ? LineChange::kNew : LineChange::kAsAbove;
    return;
  }
  out.indexed = 1;
  if ((v.attr_index & 0x20) == 0) {
    FillLines(l, colours, uint8_t(v.attr[0x11] & colours.mask), out);
    return;
  }
  switch (l.addr_mode) {
    case 2:
      ScanLines<2>(v, l, colours, keep, out);
      break;
    case 1:
      ScanLines<1>(v, l, colours, keep, out);
      break;
    default:
      ScanLines<0>(v, l, colours, keep, out);
      break;
  }
}

}  // namespace machine
