// The CRC-32 (zlib's) of a picture's RGB bytes: the frame trace identifies
// each displayed picture by it.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// CRC-32 of the picture's RGB bytes: width*height*3 bytes (at most the
// buffer), row by row; exactly zlib's crc32 of them in one run. For a
// picture made by Scanout over the last one given, it reads only the lines
// that changed and are not as the line above (it keeps a term of each line
// of the last picture; one caller at a time).
uint32_t PictureCrc(const Picture& picture);

}  // namespace machine
