// CRC-32 (the polynomial of zlib and PNG) of byte runs and of pictures; the
// frame trace identifies each displayed picture by it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// CRC-32 of n bytes, continuing from crc (0 to start).
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
// CRC-32 of the picture's RGB bytes: width*height*3 bytes, row by row.
uint32_t PictureCrc(const Picture& picture);

}  // namespace machine
