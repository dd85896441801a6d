#include "machine/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace machine {
namespace {

// zlib takes at most a uInt per call; longer runs go in pieces.
uLong Extend(uLong crc, const uint8_t* data, size_t n) {
  while (n > 0) {
    const size_t piece = std::min<size_t>(n, 1u << 30);
    crc = crc32_z(crc, data, piece);
    data += piece;
    n -= piece;
  }
  return crc;
}

// CRC-32 is affine in the bytes. Let R(m) be the CRC register that m leaves
// when it starts from zero (zlib's crc32 from ~0, without its final
// inversion): R is linear in m for a given length, and zlib's CRC of a
// picture of n bytes made of lines l_0 .. l_{h-1} is
//   ~(M(~0, n) ^ M(R(l_0), a_0) ^ ... ^ M(R(l_{h-1}), a_{h-1})),
// where M(r, a) moves a register past a zero bytes (zlib's combination with
// a second part of that length and CRC 0) and a_i is the count of bytes
// after line i. So each line's term is kept, and a picture that follows the
// last one reads only its lines that changed; a line as the one above has
// that one's R.
struct LineTerms {
  uint64_t serial = 0;  // the picture they describe (0: none)
  size_t row_bytes = 0;
  int lines = 0;
  uLong start = 0;                     // M(~0, n)
  uLong after_op[kMaxPictureHeight];   // zlib's operator for a_i bytes
  uint32_t raw[kMaxPictureHeight];     // R(l_i)
  uint32_t placed[kMaxPictureHeight];  // M(R(l_i), a_i)
  bool known[kMaxPictureHeight];       // raw and placed hold line i's
  uint32_t crc = 0;
};

uLong Move(uLong reg, uLong op) {
  return crc32_combine_op(reg, 0, op);
}

void Reshape(LineTerms& t, size_t row_bytes, int lines) {
  t.row_bytes = row_bytes;
  t.lines = lines;
  for (int i = 0; i < lines; ++i)
    t.after_op[i] = crc32_combine_gen(z_off_t(row_bytes * size_t(lines - 1 - i)));
  t.start = Move(0xFFFFFFFFul, crc32_combine_gen(z_off_t(row_bytes * size_t(lines))));
  std::fill(t.known, t.known + lines, false);
}

// What one line of CRC work costs against one line's share of a single run
// over the whole picture, in hundredths (measured on 960-byte lines: zlib's
// per-call set-up makes a line alone about 1.27 times as dear, moving a
// register about 0.11 of a line).
constexpr int kLineCost = 127, kMoveCost = 11;

// True when one run over all the bytes is cheaper than the lines' work.
bool WholeIsCheaper(const Picture& p, const LineTerms& t, bool follows) {
  int reads = 0, moves = 0;
  for (int i = 0; i < t.lines; ++i) {
    const LineChange c = p.lines[i];
    if (c == LineChange::kKept && follows && t.known[i]) continue;
    ++moves;
    if (c != LineChange::kAsAbove || i == 0) ++reads;
  }
  return reads * kLineCost + moves * kMoveCost > t.lines * 100;
}

uint32_t FromLines(const Picture& p, LineTerms& t, bool follows) {
  uLong reg = t.start;
  for (int i = 0; i < t.lines; ++i) {
    const LineChange c = p.lines[i];
    if (!(c == LineChange::kKept && follows && t.known[i])) {
      if (c == LineChange::kAsAbove && i > 0) {
        t.raw[i] = t.raw[i - 1];
      } else {
        const uint8_t* line = p.rgb + t.row_bytes * size_t(i);
        t.raw[i] = uint32_t(~Extend(0xFFFFFFFFul, line, t.row_bytes));
      }
      t.placed[i] = uint32_t(Move(t.raw[i], t.after_op[i]));
      t.known[i] = true;
    }
    reg ^= t.placed[i];
  }
  return uint32_t(~reg);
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
    return uint32_t(Extend(0, picture.rgb, bytes));
  }
  if (picture.serial == t.serial) return t.crc;
  if (row_bytes != t.row_bytes || picture.height != t.lines) Reshape(t, row_bytes, picture.height);
  // Successive frames mostly share much of their picture (a third of a
  // show's frames repeat the one before, most others change in a part of
  // it, and mode 13h shows every row twice).
  const bool follows = t.serial != 0 && picture.base_serial == t.serial;
  if (WholeIsCheaper(picture, t, follows)) {
    std::fill(t.known, t.known + t.lines, false);
    t.crc = uint32_t(Extend(0, picture.rgb, bytes));
  } else {
    t.crc = FromLines(picture, t, follows);
  }
  t.serial = picture.serial;
  return t.crc;
}

}  // namespace machine
