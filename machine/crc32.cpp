#include "machine/crc32.h"

#include <zlib.h>

#include <algorithm>

namespace machine {

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc) {
  // zlib takes at most a uInt per call; feed longer runs in pieces.
  uLong c = crc;
  while (n > 0) {
    const size_t piece = std::min<size_t>(n, 1u << 30);
    c = crc32(c, data, static_cast<uInt>(piece));
    data += piece;
    n -= piece;
  }
  return static_cast<uint32_t>(c);
}

uint32_t PictureCrc(const Picture& picture) {
  const size_t bytes = size_t(picture.width) * picture.height * 3;
  return Crc32(picture.rgb, std::min(bytes, sizeof picture.rgb));
}

}  // namespace machine
