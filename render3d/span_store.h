// The last group of a span that the triangle fillers write eight pixels at a
// time: one to eight pixels, merged into the frame by one 8-byte store.
#pragma once
#include <cstdint>
#include <cstring>

namespace render3d {

// Pixels 0..n-1 of w (pixel k in byte k, 1 <= n <= 8) into d[0..n-1]; the
// 8 - n bytes after them are read and written back unchanged, so they must
// lie in the frame's segment.
inline void StoreLastGroup(uint8_t* d, int32_t n, uint64_t w) {
  const uint64_t keep = ~uint64_t(0) << (8 * n - 1) << 1;  // n = 8 keeps nothing
  uint64_t old;
  std::memcpy(&old, d, 8);
  w = (old & keep) | (w & ~keep);
  std::memcpy(d, &w, 8);
}

}  // namespace render3d
