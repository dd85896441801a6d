// Pixels, rectangles, lines and the colour registers on the active page of
// the unchained modes.
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "machine/ports.h"
#include "machine/video_memory.h"
#include "opening/planar_vga.h"
#include "opening/planar_vga_ports.h"

// Every byte address holds four pixels, one per plane, so the drawing code splits X into a byte
// column (X / 4) and a plane (X & 3) and sets the Map Mask before it stores. Rectangles and
// horizontal lines are cut into end columns and whole columns between them, while sloped lines go
// pixel by pixel and rotate the mask as they move. Addresses come from the page base and row
// length in PlanarVga, so a mode has to be set first. Only FillRect clips; pixels and lines wrap
// within the 64 KB segment. The palette functions use the DAC ports alone.
const std::array<uint8_t, 4> LeftClipMask = {0x0F, 0x0E, 0x0C, 0x08};
// Indexed by X & 3 of the last pixel. When both ends share a byte column the two tables are ANDed:
// pixels 1..2 give 0Eh & 07h = 06h.
const std::array<uint8_t, 4> RightClipMask = {0x01, 0x03, 0x07, 0x0F};
const std::array<uint8_t, 16> NibbleReverse = {0x00, 0x08, 0x04, 0x0C, 0x02, 0x0A, 0x06, 0x0E,
                                               0x01, 0x09, 0x05, 0x0D, 0x03, 0x0B, 0x07, 0x0F};

namespace {

using planar_io::MapMask;
using planar_io::PageAddress;
using planar_io::SelectMapMask;
using planar_io::Store;

// Color into byte column off of rows rows, BytesPerRow apart.
void FillColumn(uint16_t off, uint32_t rows, uint8_t color) {
  for (uint32_t r = 0; r < rows; ++r, off = uint16_t(off + PlanarVga.BytesPerRow)) {
    Store(off, color);
  }
}

// Keeps a rectangle inside the page; false when nothing of it is left.
bool ClipToPage(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) {
  const int32_t right = int32_t(PlanarVga.BytesPerRow) * 4 - 1;
  const int32_t bottom = int32_t(PlanarVga.PageHeight) - 1;
  if (x1 < 0) x1 = 0;
  if (y1 < 0) y1 = 0;
  if (x2 > right) x2 = right;
  if (y2 > bottom) y2 = bottom;
  // Holds only for ordered corners. A rectangle wholly off one side comes out crossed: x from -9
  // to -1 becomes 0 to -1.
  return x1 <= x2 && y1 <= y2;
}

// One row's run from x1 to x2 (x1 < x2 in different columns) as a line
// draws it: left column, the columns between, right column.
void HorizontalRun(uint16_t row, uint16_t x1, uint16_t x2, uint8_t color) {
  const uint16_t left = uint16_t(x1 / 4), right = uint16_t(x2 / 4);
  if (left == right) {
    MapMask(uint8_t(LeftClipMask[x1 & 3] & RightClipMask[x2 & 3]));
    Store(uint16_t(row + left), color);
    return;
  }
  MapMask(LeftClipMask[x1 & 3]);
  Store(uint16_t(row + left), color);
  if (right - left > 1) {
    MapMask(0x0F);
    machine::VideoFill(kPlanarSeg, uint16_t(row + left + 1), color, uint32_t(right - left - 1), 1);
  }
  MapMask(RightClipMask[x2 & 3]);
  Store(uint16_t(row + right), color);
}

// The place of a sloped line as address and plane; X itself is not kept, so the mask alone tells
// when a byte boundary is crossed.
struct LineWalk {
  uint16_t addr;
  uint8_t mask;  // the plane as a doubled mask: 11h, 22h, 44h or 88h
  bool right;
};

void StepX(LineWalk& w) {
  if (w.right) {
    // Doubling the mask lets an 8-bit rotation run through four planes: 88h turns into 11h, and
    // that wrap is the step into the next byte.
    w.mask = uint8_t(w.mask << 1 | w.mask >> 7);
    if (w.mask == 0x11) w.addr = uint16_t(w.addr + 1);
  } else {
    w.mask = uint8_t(w.mask >> 1 | w.mask << 7);
    if (w.mask == 0x88) w.addr = uint16_t(w.addr - 1);
  }
  MapMask(w.mask);
}

void StepY(LineWalk& w) {
  w.addr = uint16_t(w.addr + PlanarVga.BytesPerRow);
}

// Any line that is neither vertical nor horizontal, from its upper end down,
// with a 16-bit accumulator whose carry steps the minor axis.
void SlopedLine(uint16_t xs, uint16_t ys, uint16_t xe, uint16_t ye, uint8_t color) {
  const uint32_t dy = uint32_t(ye - ys);
  const uint32_t dx = uint32_t(std::abs(int32_t(xe) - int32_t(xs)));
  const bool x_major = dx >= dy;
  // The callers rule out dx = 0 and dy = 0, so neither division fails. The factor 65535 keeps a
  // diagonal's slope within 16 bits, and the largest product, 65535 * 65535, still fits 32 bits.
  const uint32_t slope = x_major ? dy * 65535u / dx : dx * 65536u / dy;
  const uint32_t major = x_major ? dx : dy;
  LineWalk w{PageAddress(xs, ys), uint8_t(0x11 << (xs & 3)), xe > xs};
  SelectMapMask();
  MapMask(w.mask);
  // Starting at one half centres the minor steps. From (0, 0) to (2, 1) the slope is 32767: the
  // first sum is 65535 without a carry, the second carries, giving (0, 0), (1, 0), (2, 1).
  uint32_t acc = 0x8000;
  for (uint32_t i = 0;; ++i) {
    Store(w.addr, color);
    if (i == major) break;
    acc += slope;
    const bool carry = acc > 0xFFFF;
    acc &= 0xFFFF;
    if (x_major) {
      if (carry) StepY(w);
      StepX(w);
    } else {
      if (carry) StepX(w);
      StepY(w);
    }
  }
}

}  // namespace

void ClearPage(uint8_t Color) {
  planar_io::MapMask16(0x0F);
  // A PageSize of 0 is the one page of exactly 65536 bytes a plane.
  const uint32_t words = PlanarVga.PageSize == 0 ? 32768u : PlanarVga.PageSize / 2u;
  machine::VideoFill(kPlanarSeg, PlanarVga.ActivePageBase.off, uint32_t(Color) * 0x0101u, words, 2);
}

void PutPlanarPixel(uint16_t X, uint16_t Y, uint8_t Color) {
  planar_io::MapMask16(uint8_t(1 << (X & 3)));
  Store(PageAddress(X, Y), Color);
}

uint8_t GetPlanarPixel(uint16_t X, uint16_t Y) {
  // Reading takes a plane number, not a mask: X = 6 selects plane 2, written as 0204h.
  machine::Out16(planar_io::kGcIndex, uint16_t(0x04 | (X & 3) << 8));
  return machine::VideoRead8(kPlanarSeg, PageAddress(X, Y));
}

void FillRect(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2, uint8_t Color) {
  int32_t x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
  if (y1 > y2) std::swap(y1, y2);
  if (x1 > x2) std::swap(x1, x2);
  if (!ClipToPage(x1, y1, x2, y2)) return;
  const uint32_t rows = uint32_t(y2 - y1 + 1);
  const uint16_t row0 = PageAddress(0, uint16_t(y1));
  int32_t left = x1 / 4, right = x2 / 4;
  SelectMapMask();
  if (left == right) {
    MapMask(uint8_t(LeftClipMask[x1 & 3] & RightClipMask[x2 & 3]));
    FillColumn(uint16_t(row0 + left), rows, Color);
    return;
  }
  if ((x1 & 3) != 0) {
    MapMask(LeftClipMask[x1 & 3]);
    // Moving left inward, and right below, leaves only whole columns for the last fill. For 2..5
    // they cross and nothing remains.
    FillColumn(uint16_t(row0 + left++), rows, Color);
  }
  if ((x2 & 3) != 3) {
    MapMask(RightClipMask[x2 & 3]);
    FillColumn(uint16_t(row0 + right--), rows, Color);
  }
  if (left > right) return;
  MapMask(0x0F);
  uint16_t row = uint16_t(row0 + left);
  for (uint32_t r = 0; r < rows; ++r, row = uint16_t(row + PlanarVga.BytesPerRow)) {
    machine::VideoFill(kPlanarSeg, row, Color, uint32_t(right - left + 1), 1);
  }
}

void DrawLine(uint16_t X1, uint16_t Y1, uint16_t X2, uint16_t Y2, uint8_t Color) {
  if (X1 == X2) {
    const uint16_t top = Y1 < Y2 ? Y1 : Y2;
    planar_io::MapMask16(uint8_t(1 << (X1 & 3)));
    FillColumn(PageAddress(X1, top), uint32_t(std::abs(int32_t(Y2) - int32_t(Y1))) + 1, Color);
  } else if (Y1 == Y2) {
    SelectMapMask();
    HorizontalRun(PageAddress(0, Y1), X1 < X2 ? X1 : X2, X1 < X2 ? X2 : X1, Color);
  } else if (Y1 < Y2) {
    SlopedLine(X1, Y1, X2, Y2, Color);
  } else {
    // Swapping the ends makes a line cover the same pixels whichever end is given first.
    SlopedLine(X2, Y2, X1, Y1, Color);
  }
}

void SetDacColor(uint8_t Index, uint8_t R, uint8_t G, uint8_t B) {
  machine::Out8(0x3C8, Index);
  machine::Out8(0x3C9, R);
  machine::Out8(0x3C9, G);
  machine::Out8(0x3C9, B);
}

void GetDacColor(uint8_t Index, uint16_t& R, uint16_t& G, uint16_t& B) {
  machine::Out8(0x3C7, Index);
  R = machine::In8(0x3C9);
  G = machine::In8(0x3C9);
  B = machine::In8(0x3C9);
}

// Data points at the bytes of entry First, not at entry 0 of a full palette.
void SetDacBlock(const uint8_t* Data, uint8_t First, uint8_t Last, uint16_t Sync) {
  if (Last < First) return;
  if (Sync != 0) WaitNextRetrace();
  machine::Out8(0x3C8, First);
  const uint32_t bytes = (uint32_t(Last) - First + 1) * 3;
  for (uint32_t i = 0; i < bytes; ++i) machine::Out8(0x3C9, Data[i]);
}

void GetDacBlock(uint8_t* Data, uint8_t First, uint8_t Last) {
  if (Last < First) return;
  machine::Out8(0x3C7, First);
  const uint32_t bytes = (uint32_t(Last) - First + 1) * 3;
  for (uint32_t i = 0; i < bytes; ++i) Data[i] = machine::In8(0x3C9);
}
