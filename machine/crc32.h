// The CRC-32 (zlib's) of a picture's RGB bytes: the frame trace identifies
// each displayed picture by it.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// CRC-32 of the picture's RGB bytes: width*height*3 bytes (at most the
// buffer), row by row; exactly zlib's crc32 of them in one run. It keeps a
// copy of the last picture given and reads only the bytes that differ from
// it (one caller at a time: the machine's thread).
uint32_t PictureCrc(const Picture& picture);

}  // namespace machine
