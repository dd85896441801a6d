// The video BIOS services: set mode, load DAC block, font pointers and
// teletype output. The BIOS programs the registers directly (as its own code
// would with port writes) and charges one mode-set cost.
#include "machine/bios_video.h"

#include <cstring>

#include "machine/clock.h"
#include "machine/state.h"
#include "machine/vga_internal.h"

namespace machine {
namespace {

// BIOS data area fields of the video BIOS.
constexpr uint16_t kModeOfs = 0x49;        // byte: current mode
constexpr uint16_t kColumnsOfs = 0x4A;     // word: text columns
constexpr uint16_t kPageSizeOfs = 0x4C;    // word: bytes of a page
constexpr uint16_t kPageStartOfs = 0x4E;   // word: start of the active page
constexpr uint16_t kCursorOfs = 0x50;      // 8 words: column, row of each page
constexpr uint16_t kPageOfs = 0x62;        // byte: active page
constexpr uint16_t kCrtcPortOfs = 0x63;    // word: CRT controller index port
constexpr uint16_t kRowsOfs = 0x84;        // byte: text rows - 1
constexpr uint16_t kCharHeightOfs = 0x85;  // word: character height

uint8_t* Bda(uint16_t ofs) {
  return SegBase(kBiosDataSeg) + ofs;
}
void PutWord(uint16_t ofs, uint16_t value) {
  Bda(ofs)[0] = uint8_t(value);
  Bda(ofs)[1] = uint8_t(value >> 8);
}

struct TextGeometry {
  uint8_t columns, rows, char_height;
  uint16_t page_size;
};

TextGeometry GeometryOf(uint8_t mode) {
  switch (mode) {
    case 0x03:
      return {80, 25, 16, 4096};
    case 0x12:
      return {80, 30, 16, 0};
    default:
      return {40, 25, 8, 0};
  }
}

void LoadRegisters(VgaState& v, const VgaModeRegs& r) {
  v.misc_output = r.misc;
  std::memcpy(v.seq, r.seq, sizeof r.seq);
  std::memset(v.crtc, 0, sizeof v.crtc);
  std::memcpy(v.crtc, r.crtc, sizeof r.crtc);
  std::memcpy(v.gc, r.gc, sizeof r.gc);
  std::memset(v.attr, 0, sizeof v.attr);
  std::memcpy(v.attr, r.attr, sizeof r.attr);
  v.attr_index = 0x20;  // palette address source on: the picture shows
  v.attr_flipflop = 0;
  v.seq_index = v.crtc_index = v.gc_index = 0;
  v.dac_mask = 0xFF;
  v.dac_write_index = v.dac_read_index = 0;
  v.dac_component = v.dac_read_component = 0;
  v.dac_state = 0;
}

void ClearMemory(VgaState& v, uint8_t mode) {
  std::memset(v.planes, 0, sizeof v.planes);
  if (mode == 0x03) {  // blank cells, light grey on black
    std::memset(v.planes[0], 0x20, sizeof v.planes[0]);
    std::memset(v.planes[1], 0x07, sizeof v.planes[1]);
  }
  std::memset(v.latch, 0, sizeof v.latch);
}

void WriteDataArea(uint8_t mode) {
  const TextGeometry g = GeometryOf(mode);
  *Bda(kModeOfs) = mode;
  PutWord(kColumnsOfs, g.columns);
  PutWord(kPageSizeOfs, g.page_size);
  PutWord(kPageStartOfs, 0);
  for (uint16_t page = 0; page < 8; ++page) PutWord(uint16_t(kCursorOfs + 2 * page), 0);
  *Bda(kPageOfs) = 0;
  PutWord(kCrtcPortOfs, 0x3D4);
  *Bda(kRowsOfs) = uint8_t(g.rows - 1);
  PutWord(kCharHeightOfs, g.char_height);
}

void SaveCursor(const VgaState& v) {
  PutWord(kCursorOfs, uint16_t(v.cursor_col | (v.cursor_row << 8)));
}

// Text mode: cell (row, col) of page 0 at plane address 2 * (row * 80 + col).
void PutTextCell(VgaState& v, int row, int col, uint8_t ch, uint8_t attr) {
  const int a = 2 * (row * 80 + col);
  v.planes[0][a] = ch;
  v.planes[1][a] = attr;
}

void ScrollText(VgaState& v) {
  for (int row = 1; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const int a = 2 * (row * 80 + col);
      PutTextCell(v, row - 1, col, v.planes[0][a], v.planes[1][a]);
    }
  for (int col = 0; col < 80; ++col) PutTextCell(v, 24, col, 0x20, 0x07);
}

// Mode 13h: pixel (x, y) through the CPU path, as the BIOS's own drawing.
void PutPixel13(int x, int y, uint8_t colour) {
  VgaCpuWrite(0xA0000 + uint32_t(y * 320 + x), colour);
}

void DrawGlyph13(int row, int col, uint8_t ch) {
  const uint8_t* glyph = BiosFont8x8() + 8 * ch;
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c)
      PutPixel13(col * 8 + c, row * 8 + r, ((glyph[r] >> (7 - c)) & 1) ? 0x0F : 0x00);
}

void Scroll13() {
  for (int y = 8; y < 200; ++y)
    for (int x = 0; x < 320; ++x) PutPixel13(x, y - 8, VgaCpuRead(0xA0000 + uint32_t(y * 320 + x)));
  for (int y = 192; y < 200; ++y)
    for (int x = 0; x < 320; ++x) PutPixel13(x, y, 0);
}

// Mode 12h: the 8x8 glyph on a 16-line cell (each row twice), colour 15.
void DrawGlyph12(VgaState& v, int row, int col, uint8_t ch) {
  const uint8_t* glyph = BiosFont8x8() + 8 * ch;
  for (int r = 0; r < 16; ++r)
    for (int p = 0; p < 4; ++p) v.planes[p][(row * 16 + r) * 80 + col] = glyph[r / 2];
}

void Scroll12(VgaState& v) {
  for (int p = 0; p < 4; ++p) {
    std::memmove(v.planes[p], v.planes[p] + 16 * 80, 464 * 80);
    std::memset(v.planes[p] + 464 * 80, 0, 16 * 80);
  }
}

void PutGlyph(VgaState& v, uint8_t ch) {
  if (v.bios_mode == 0x03)
    PutTextCell(v, v.cursor_row, v.cursor_col, ch,
                v.planes[1][2 * (v.cursor_row * 80 + v.cursor_col)]);
  else if (v.bios_mode == 0x13)
    DrawGlyph13(v.cursor_row, v.cursor_col, ch);
  else if (v.bios_mode == 0x12)
    DrawGlyph12(v, v.cursor_row, v.cursor_col, ch);
}

void LineFeed(VgaState& v) {
  const TextGeometry g = GeometryOf(v.bios_mode);
  if (v.cursor_row + 1 < g.rows) {
    ++v.cursor_row;
    return;
  }
  if (v.bios_mode == 0x03)
    ScrollText(v);
  else if (v.bios_mode == 0x13)
    Scroll13();
  else if (v.bios_mode == 0x12)
    Scroll12(v);
}

}  // namespace

void BiosInstallRom() {
  const uint8_t* font = BiosFont8x8();
  std::memcpy(HostPtr(kFontLowPtr), font, 128 * 8);
  std::memcpy(HostPtr(kFontHighPtr), font + 128 * 8, 128 * 8);
}

namespace {

void LoadMode(uint8_t mode, const VgaModeRegs* regs) {
  BiosInstallRom();
  VgaState& v = Vga();
  LoadRegisters(v, *regs);
  ClearMemory(v, mode);
  LoadDefaultDac(mode);
  v.bios_mode = mode;
  v.cursor_row = v.cursor_col = 0;
  WriteDataArea(mode);
  VgaRestartFrame();
}

}  // namespace

void BiosSetMode(uint8_t mode) {
  mode &= 0x7F;  // bit 7 (keep memory) is not honoured: memory is always cleared
  const VgaModeRegs* regs = StandardModeRegs(mode);
  if (!regs) return;
  Charge(Cost::kModeSet);
  NoteActivity();
  LoadMode(mode, regs);
}

void BiosPowerOnVideo() {
  LoadMode(0x03, StandardModeRegs(0x03));
}

void BiosSetDacBlock(uint16_t first, uint16_t count, const uint8_t* table) {
  VgaState& v = Vga();
  for (uint16_t i = 0; i < count; ++i) {
    const uint8_t index = uint8_t(first + i);
    for (int c = 0; c < 3; ++c) v.dac[index][c] = table[3 * i + c] & 0x3F;
  }
  Charge(Cost::kPortIo, 1 + 3u * count);  // the BIOS's own port writes
}

FarPtr BiosFontPointer(uint8_t selector) {
  return selector == 0x04 ? kFontHighPtr : kFontLowPtr;
}

void BiosTeletype(uint8_t ch) {
  VgaState& v = Vga();
  const TextGeometry g = GeometryOf(v.bios_mode);
  switch (ch) {
    case 0x07:
      break;  // bell: no sound here
    case 0x08:
      if (v.cursor_col > 0) --v.cursor_col;
      break;
    case 0x0A:
      LineFeed(v);
      break;
    case 0x0D:
      v.cursor_col = 0;
      break;
    default:
      PutGlyph(v, ch);
      if (++v.cursor_col >= g.columns) {
        v.cursor_col = 0;
        LineFeed(v);
      }
      break;
  }
  SaveCursor(v);
  Charge(Cost::kVideoWord);
}

}  // namespace machine
