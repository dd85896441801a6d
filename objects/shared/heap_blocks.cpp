// Frame buffers and 256x256 maps on the heap: both must start at offset 0 of
// a segment, since the drawing routines take them by segment.
#include "objects/shared/part_routines.h"
#include "runtime/error.h"
#include "runtime/heap.h"

uint16_t AllocFrameBuffer() {
  // A block starts 0..15 bytes into its first paragraph, so the next
  // paragraph's 64000 bytes lie inside the 64016-byte block in every case.
  const machine::FarPtr block = runtime::GetMem(64016);
  return uint16_t(block.seg + 1);
}

uint8_t* AllocMap() {
  // The heap rounds to 8 bytes, so its top is either on a paragraph or 8
  // bytes past one. The parts' earlier requests keep it on a paragraph; when
  // it is not, an 8-byte pad goes first so that the 65536-byte map is one
  // segment's whole window and does not reach into the next block.
  if (runtime::Mark().off % 16 != 0) runtime::GetMem(8);
  const machine::FarPtr map = runtime::GetMem(65535);
  // Only a hole in the free list could place the map elsewhere; the parts
  // free nothing below the top of the heap, so no such hole exists.
  if (map.off != 0) runtime::RunError(203);
  return runtime::As<uint8_t>(map);
}
