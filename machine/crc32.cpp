#include "machine/crc32.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace machine {
namespace {

// zlib takes at most a uInt per call; longer runs go in pieces.
uLong Extend(uLong crc, const uint8_t* data, size_t n) {
  while (n > 0) {
    const size_t piece = std::min<size_t>(n, 1u << 30);
    crc = crc32(crc, data, static_cast<uInt>(piece));
    data += piece;
    n -= piece;
  }
  return crc;
}

// The last picture's bytes and CRC.
struct Last {
  std::vector<uint8_t> rgb;
  uint32_t crc = 0;
};

constexpr size_t kBlock = 4096;

bool SameBlock(const uint8_t* a, const uint8_t* b, size_t at, size_t bytes) {
  return std::memcmp(a + at, b + at, std::min(kBlock, bytes - at)) == 0;
}

// to[i] ^= from[i], sixteen bytes at a time.
void XorInto(uint8_t* to, const uint8_t* from, size_t n) {
  using U64x2 = uint64_t __attribute__((vector_size(16)));
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    U64x2 a, b;
    std::memcpy(&a, to + i, 16);
    std::memcpy(&b, from + i, 16);
    a ^= b;
    std::memcpy(to + i, &a, 16);
  }
  for (; i < n; ++i) to[i] = uint8_t(to[i] ^ from[i]);
}

// The CRC of a picture of the last one's size, from the last one's. CRC-32
// is affine in the bytes: for equal lengths, crc(new) ^ crc(last) is the CRC
// register that new ^ last leaves when it starts from zero (zlib's crc32
// from ~0, without its final inversion). new ^ last is zero outside the
// blocks where they differ, [first, end): the zeros before keep the register
// at zero, the zeros after multiply it by x^(8 * their count), which is
// zlib's combination with a second part of that length and CRC 0. So only
// the differing blocks are read into the CRC.
uint32_t FromLast(Last& last, const uint8_t* rgb, size_t bytes) {
  uint8_t* old = last.rgb.data();
  size_t first = 0, end = bytes;
  while (first < bytes && SameBlock(old, rgb, first, bytes)) first += kBlock;
  if (first >= bytes) return last.crc;
  while (end - first > kBlock) {
    const size_t block = (end - 1) / kBlock * kBlock;
    if (!SameBlock(old, rgb, block, bytes)) break;
    end = block;
  }
  const size_t n = end - first;
  if (n > bytes / 4 * 3) {
    // Most of it changed: reading it all is cheaper than the difference.
    std::memcpy(old + first, rgb + first, n);
    last.crc = static_cast<uint32_t>(Extend(0, rgb, bytes));
    return last.crc;
  }
  XorInto(old + first, rgb + first, n);
  const uLong state = ~Extend(0xFFFFFFFFul, old + first, n) & 0xFFFFFFFFul;
  const uLong moved = crc32_combine_op(state, 0, crc32_combine_gen(z_off_t(bytes - end)));
  std::memcpy(old + first, rgb + first, n);
  last.crc = static_cast<uint32_t>(last.crc ^ moved);
  return last.crc;
}

}  // namespace

uint32_t PictureCrc(const Picture& picture) {
  const size_t bytes = std::min(size_t(picture.width) * picture.height * 3, sizeof picture.rgb);
  // Successive frames mostly share much of their picture (a third of a
  // show's frames repeat the one before, and most others change in a part
  // of it): the CRC follows from the last one, reading only what changed.
  static Last last;
  if (last.rgb.size() == bytes) return FromLast(last, picture.rgb, bytes);
  last.rgb.assign(picture.rgb, picture.rgb + bytes);
  last.crc = static_cast<uint32_t>(Extend(0, picture.rgb, bytes));
  return last.crc;
}

}  // namespace machine
