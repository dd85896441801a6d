// 8x8 text, byte images and latch copies on the unchained pages.
#include <cstddef>
#include <cstdint>

#include "machine/memory.h"
#include "machine/ports.h"
#include "machine/video_memory.h"
#include "opening/planar_vga.h"
#include "opening/planar_vga_ports.h"

namespace {

using planar_io::MapMask;
using planar_io::PageAddress;
using planar_io::SelectMapMask;
using planar_io::Store;

// Row row of character ch's glyph. The offset wraps within the table's
// segment, so a glyph is never read from outside the address space.
uint8_t GlyphRow(uint8_t ch, uint16_t row) {
  const machine::FarPtr table = ch < 128 ? PlanarVga.Font8x8Low : PlanarVga.Font8x8High;
  const uint16_t entry = uint16_t(ch & 0x7F);
  return *machine::HostPtr(machine::FarPtr{table.seg, uint16_t(table.off + entry * 8u + row)});
}

// The planes of byte column col (0..2) that pixels of a character at plane
// shift s fall into.
uint8_t ColumnPlanes(uint16_t col, uint16_t s) {
  if (col == 0) return LeftClipMask[s];
  if (col == 1) return 0x0F;
  return RightClipMask[s - 1u];
}

// The set pixels of glyph row bits in byte column col as a Map Mask: the
// pixel of plane p first in bit 3 - p, then reversed.
uint8_t ColumnMask(uint8_t bits, uint16_t col, uint16_t s) {
  uint8_t v = 0;
  for (uint16_t p = 0; p < 4; ++p) {
    const int32_t i = int32_t(col) * 4 + p - s;  // pixel index within the glyph row
    if (i >= 0 && i < 8 && (bits >> (7 - i) & 1)) v = uint8_t(v | 1 << (3 - p));
  }
  return NibbleReverse[v];
}

// One character, with the Map Mask already selected at the sequencer.
void DrawGlyph(uint8_t ch, uint16_t x, uint16_t y, uint8_t fore, uint8_t back, bool opaque) {
  const uint16_t s = x & 3;
  const uint16_t cols = s == 0 ? 2 : 3;
  uint16_t row = PageAddress(x, y);
  for (uint16_t r = 0; r < 8; ++r, row = uint16_t(row + PlanarVga.BytesPerRow)) {
    const uint8_t bits = GlyphRow(ch, r);
    for (uint16_t c = 0; c < cols; ++c) {
      const uint8_t mask = ColumnMask(bits, c, s);
      if (mask != 0) {
        MapMask(mask);
        Store(uint16_t(row + c), fore);
      }
      const uint8_t rest = uint8_t(ColumnPlanes(c, s) & ~mask);
      if (opaque && rest != 0) {
        MapMask(rest);
        Store(uint16_t(row + c), back);
      }
    }
  }
}

void DrawChar(uint8_t ch, uint16_t x, uint16_t y, uint8_t fore, uint8_t back, bool opaque) {
  SelectMapMask();
  DrawGlyph(ch, x, y, fore, back, opaque);
}

void DrawText(const uint8_t* text, uint16_t max_len, uint16_t x, uint16_t y, uint8_t fore,
              uint8_t back, bool opaque) {
  SelectMapMask();  // at the start, also for an empty text or a zero length
  for (; max_len != 0 && *text != 0; --max_len, ++text, x = uint16_t(x + 8)) {
    DrawGlyph(*text, x, y, fore, back, opaque);
  }
}

// The four plane passes of an image: pass k writes plane (X + k) mod 4 with
// source bytes k, k + 4, ... of every row.
void DrawImage(const uint8_t* image, uint16_t x, uint16_t y, uint16_t width, uint16_t height,
               bool skip_zero) {
  uint16_t d0 = PageAddress(x, y);
  uint8_t m = uint8_t(0x11 << (x & 3));
  const uint16_t n = uint16_t(width / 4);
  uint16_t e = uint16_t(width % 4);
  SelectMapMask();
  MapMask(m);
  for (uint16_t k = 0; k < 4; ++k) {
    const uint16_t count = uint16_t(n + (e > 0 ? 1 : 0));
    uint16_t dst_row = d0;
    for (uint32_t j = 0; j < height; ++j, dst_row = uint16_t(dst_row + PlanarVga.BytesPerRow)) {
      const uint8_t* src = image + size_t(j) * width + k;
      for (uint16_t i = 0; i < count; ++i) {
        const uint8_t v = src[size_t(i) * 4];
        if (!skip_zero || v != 0) Store(uint16_t(dst_row + i), v);
      }
    }
    // Departure: four Map Mask writes an image, as the operation is summed up;
    // the step after the last pass, which would write a fifth that no pass
    // uses, is left out.
    if (k == 3) break;
    m = uint8_t(m << 1 | m >> 7);
    MapMask(m);
    if (m == 0x11) d0 = uint16_t(d0 + 1);
    if (e > 0) --e;
  }
}

// Moves one byte column of rows rows under the current Map Mask.
void MoveColumn(uint16_t dst, uint16_t src, uint32_t rows, uint32_t bytes) {
  for (uint32_t r = 0; r < rows; ++r) {
    machine::VideoMoveWithin(kPlanarSeg, dst, src, bytes);
    dst = uint16_t(dst + PlanarVga.BytesPerRow);
    src = uint16_t(src + PlanarVga.BytesPerRow);
  }
}

void BitMask16(uint8_t bits) {
  machine::Out16(planar_io::kGcIndex, uint16_t(0x08 | bits << 8));
}

}  // namespace

void DrawCharOpaque(uint8_t Ch, uint16_t X, uint16_t Y, uint8_t Fore, uint8_t Back) {
  DrawChar(Ch, X, Y, Fore, Back, true);
}
void DrawCharTransparent(uint8_t Ch, uint16_t X, uint16_t Y, uint8_t Color) {
  DrawChar(Ch, X, Y, Color, 0, false);
}

void DrawTextOpaque(const uint8_t* Text, uint16_t MaxLen, uint16_t X, uint16_t Y, uint8_t Fore,
                    uint8_t Back) {
  DrawText(Text, MaxLen, X, Y, Fore, Back, true);
}
void DrawTextTransparent(const uint8_t* Text, uint16_t MaxLen, uint16_t X, uint16_t Y,
                         uint8_t Color) {
  DrawText(Text, MaxLen, X, Y, Color, 0, false);
}

void SetFont(machine::FarPtr Glyphs, uint16_t Half) {
  if ((Half & 1) == 0) {
    PlanarVga.Font8x8Low = Glyphs;
  } else {
    PlanarVga.Font8x8High = Glyphs;
  }
}

void DrawBitmap(const uint8_t* Image, uint16_t X, uint16_t Y, uint16_t Width, uint16_t Height) {
  DrawImage(Image, X, Y, Width, Height, false);
}
void DrawBitmapTransparent(const uint8_t* Image, uint16_t X, uint16_t Y, uint16_t Width,
                           uint16_t Height) {
  DrawImage(Image, X, Y, Width, Height, true);
}

void CopyPage(uint16_t Src, uint16_t Dst) {
  if (Src >= PlanarVga.PageCount || Dst >= PlanarVga.PageCount || Src == Dst) return;
  BitMask16(0x00);  // every store takes all four planes from the latches
  planar_io::MapMask16(0x0F);
  machine::VideoMoveWithin(kPlanarSeg, PlanarVga.PageOffset[Dst], PlanarVga.PageOffset[Src],
                           PlanarVga.PageSize);
  BitMask16(0xFF);
}

bool CopyRect(uint16_t SrcPage, uint16_t X1, uint16_t Y1, uint16_t X2, uint16_t Y2,
              uint16_t DstPage, uint16_t DstX, uint16_t DstY) {
  if (SrcPage >= PlanarVga.PageCount || DstPage >= PlanarVga.PageCount) return false;
  if ((X1 & 3) != (DstX & 3) || X2 < X1 || Y2 < Y1) return false;
  const uint16_t bpr = PlanarVga.BytesPerRow;
  const uint32_t rows = uint32_t(Y2 - Y1) + 1;
  uint32_t cols = uint32_t(X2 / 4 - X1 / 4) + 1;
  uint16_t src = uint16_t(PlanarVga.PageOffset[SrcPage] + uint32_t(Y1) * bpr + X1 / 4);
  uint16_t dst = uint16_t(PlanarVga.PageOffset[DstPage] + uint32_t(DstY) * bpr + DstX / 4);
  BitMask16(0x00);
  SelectMapMask();
  if (cols == 1) {
    MapMask(uint8_t(LeftClipMask[X1 & 3] & RightClipMask[X2 & 3]));
    MoveColumn(dst, src, rows, 1);
  } else {
    if ((X1 & 3) != 0) {
      MapMask(LeftClipMask[X1 & 3]);
      MoveColumn(dst, src, rows, 1);
      src = uint16_t(src + 1), dst = uint16_t(dst + 1), --cols;
    }
    if ((X2 & 3) != 3) {
      MapMask(RightClipMask[X2 & 3]);
      MoveColumn(uint16_t(dst + cols - 1), uint16_t(src + cols - 1), rows, 1);
      --cols;
    }
    if (cols > 0) {
      MapMask(0x0F);
      MoveColumn(dst, src, rows, cols);
    }
  }
  BitMask16(0xFF);
  return true;
}
