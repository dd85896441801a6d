#include "machine/crc32.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>

namespace machine {
namespace {

// The CRCs come from libdeflate: zlib's CRC-32 (same polynomial, same
// inversions), folded with carry-less multiplies where the processor has
// them, several times zlib's speed on lines of a picture.
//
// CRC-32 is affine in the bytes. Let R(m) be the CRC register that m leaves
// when it starts from zero (the CRC from ~0, without its final inversion):
// R is linear in m for a given length, and the CRC of a picture of n bytes
// made of lines l_0 .. l_{h-1}, w bytes each, is
//   ~(M(~0, n) ^ S),  S = R(l_0) x^(8w(h-1)) ^ ... ^ R(l_{h-1}),
// where M(r, a) moves a register past a zero bytes (zlib's combination with
// a second part of that length and CRC 0), and S is summed line by line as
// S = S x^(8w) ^ R(l_i). So each line's R is kept, and a picture that
// follows the last one reads only its lines that changed; a line as the one
// above has that one's R.
struct LineTerms {
  uint64_t serial = 0;  // the picture they describe (0: none)
  size_t row_bytes = 0;
  int lines = 0;
  uint32_t start = 0;               // M(~0, n)
  uint32_t shift[4][256];           // r x^(8w), a byte of r at a time
  uint32_t raw[kMaxPictureHeight];  // R(l_i)
  bool known[kMaxPictureHeight];    // raw holds line i's
  uint32_t crc = 0;
};

uint32_t Move(uint32_t reg, uLong op) {
  return uint32_t(crc32_combine_op(reg, 0, op));
}

// Moving a register is linear in it: a table for each of its bytes.
void Reshape(LineTerms& t, size_t row_bytes, int lines) {
  t.row_bytes = row_bytes;
  t.lines = lines;
  const uLong row_op = crc32_combine_gen(z_off_t(row_bytes));
  for (int b = 0; b < 4; ++b)
    for (uint32_t v = 0; v < 256; ++v) t.shift[b][v] = Move(v << (8 * b), row_op);
  t.start = Move(0xFFFFFFFFu, crc32_combine_gen(z_off_t(row_bytes * size_t(lines))));
  std::fill(t.known, t.known + lines, false);
}

uint32_t Shift(const LineTerms& t, uint32_t r) {
  return t.shift[0][r & 0xFF] ^ t.shift[1][(r >> 8) & 0xFF] ^ t.shift[2][(r >> 16) & 0xFF] ^
         t.shift[3][r >> 24];
}

uint32_t FromLines(const Picture& p, LineTerms& t, bool follows) {
  uint32_t sum = 0;
  for (int i = 0; i < t.lines; ++i) {
    const LineChange c = p.lines[i];
    if (!(c == LineChange::kKept && follows && t.known[i])) {
      if (c == LineChange::kAsAbove && i > 0) {
        t.raw[i] = t.raw[i - 1];
      } else {
        const uint8_t* line = p.rgb + t.row_bytes * size_t(i);
        t.raw[i] = ~libdeflate_crc32(0xFFFFFFFFu, line, t.row_bytes);
      }
      t.known[i] = true;
    }
    sum = Shift(t, sum) ^ t.raw[i];
  }
  return ~(t.start ^ sum);
}

}  // namespace

uint32_t PictureCrc(const Picture& picture) {
  static LineTerms terms;
  LineTerms& t = terms;
  const size_t bytes = std::min(size_t(picture.width) * picture.height * 3, sizeof picture.rgb);
  const size_t row_bytes = size_t(picture.width) * 3;
  if (picture.serial == 0 || row_bytes == 0 || picture.height > kMaxPictureHeight ||
      bytes != row_bytes * picture.height) {
    // Nothing is known of its lines.
    t.serial = 0;
    return libdeflate_crc32(0, picture.rgb, bytes);
  }
  if (picture.serial == t.serial) return t.crc;
  if (row_bytes != t.row_bytes || picture.height != t.lines) Reshape(t, row_bytes, picture.height);
  // Successive frames mostly share much of their picture (a third of a
  // show's frames repeat the one before, most others change in a part of
  // it, and mode 13h shows every row twice). Line by line costs a few per
  // cent more than one run over a picture that is all new, and keeps the
  // lines' terms for the next one.
  const bool follows = t.serial != 0 && picture.base_serial == t.serial;
  t.crc = FromLines(picture, t, follows);
  t.serial = picture.serial;
  return t.crc;
}

}  // namespace machine
