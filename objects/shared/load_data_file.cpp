// The whole-file loaders: one checked open, size, read and close each, so
// that any file error ends the program with the run time's message.
#include <algorithm>

#include "objects/shared/part_routines.h"
#include "runtime/files.h"
#include "runtime/heap.h"

void LoadDataFile(const char* name, void* block, uint32_t block_bytes, std::source_location where) {
  runtime::File f;
  runtime::Reset(f, name, where);
  const uint32_t n = std::min(runtime::FileSize(f, where), block_bytes);
  runtime::BlockRead(f, block, n, where);
  runtime::Close(f, where);
}

void LoadDataFile(const char* name, machine::FarPtr block, uint32_t block_bytes,
                  std::source_location where) {
  LoadDataFile(name, runtime::As<uint8_t>(block), block_bytes, where);
}
