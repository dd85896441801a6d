// The whole-file loaders on arbitrary files, and the routines that use what
// they load. Input byte 0 chooses the loader (one of the programs' data
// files, with its block size) and what stands under its name: a file of
// the rest of the input, nothing, a directory or a FIFO.
// What must hold, from the loaders' rules: a file fills the start of its
// block (at most the block) and nothing else changes; a missing file ends
// the program with run-time error 2, a directory or a FIFO at once with 5.
// The light map of a loaded TABLE.SIN is symmetric; normals go through the
// dot product and the environment coordinates (undefined behaviour is the
// finding there).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support.h"
#include "objects/shared/part_routines.h"
#include "runtime/heap.h"

namespace {

struct Member {
  const char* name;
  uint32_t bytes;
  bool sin_table;
};

const Member kMembers[] = {
    {"TORUS5X.ANG", 2001, false},  {"TORUS5X.NOR", 3072, false}, {"DOTSHADE.NOR", 1536, false},
    {"DOTSHADE.ANG", 2001, false}, {"SKULL.NOR", 8436, false},   {"TABLE.SIN", 512, true},
    {"ENVIRMAP.NOR", 2304, false}, {"THING.NOR", 312, false},    {"PHONGB03.NOR", 6720, false},
    {"storus2.nor", 2064, false},
};
constexpr size_t kMemberCount = sizeof kMembers / sizeof kMembers[0];

enum class Kind { kFile, kMissing, kDirectory, kFifo };

constexpr uint8_t kUntouched = 0x5A;
constexpr uint32_t kGuard = 64;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Make(Kind kind, const char* name, const uint8_t* data, size_t size) {
  const std::string path = fuzz::ScratchPath(name);
  switch (kind) {
    case Kind::kFile:
      fuzz::WriteFile(name, data, size);
      break;
    case Kind::kMissing:
      break;
    case Kind::kDirectory:
      Check(mkdir(path.c_str(), 0755) == 0);
      break;
    case Kind::kFifo:
      Check(mkfifo(path.c_str(), 0644) == 0);
      break;
  }
}

void Remove(Kind kind, const char* name) {
  const std::string path = fuzz::ScratchPath(name);
  if (kind == Kind::kDirectory) rmdir(path.c_str());
  if (kind == Kind::kFile || kind == Kind::kFifo) unlink(path.c_str());
}

// What the parts do with their loaded blocks.
void UseLoaded(const Member& m, uint8_t* block) {
  if (m.sin_table) {
    uint8_t* map = AllocMap();
    BuildLightMap(map, reinterpret_cast<const int16_t*>(block));
    for (size_t i = 0; i < 256; ++i)
      for (size_t j = 0; j < i; ++j) Check(map[i * 256 + j] == map[j * 256 + i]);
    return;
  }
  // The texture coordinates of each vertex, as the parts keep them.
  const Vec3 u{-1512, 0, 0}, v{0, 1512, 0};
  const Vec3* normals = reinterpret_cast<const Vec3*>(block);
  const uint32_t count = m.bytes / sizeof(Vec3);
  uint8_t* coords = runtime::As<uint8_t>(runtime::GetMem(count * 2));
  for (uint32_t i = 0; i < count; ++i) {
    coords[2 * i] = EnvCoordU(u, normals[i]);
    coords[2 * i + 1] = uint8_t(EnvCoordV(v, normals[i]) ^ uint8_t(Dot(normals[i], u)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::Setup(), true);
  (void)ready;
  if (size == 0) return 0;
  const Member& m = kMembers[(data[0] & 0x3F) % kMemberCount];
  const Kind kind = Kind(data[0] >> 6);
  const uint8_t* content = data + 1;
  const size_t length = size - 1;
  Make(kind, m.name, content, length);

  fuzz::ResetHeap();
  uint8_t* block = runtime::As<uint8_t>(runtime::GetMem(m.bytes + kGuard));
  std::memset(block, kUntouched, m.bytes + kGuard);
  const int code = fuzz::RunUntilEnd([&] { LoadDataFile(m.name, block, m.bytes); });
  Remove(kind, m.name);

  const int want_code[] = {-1, 2, 5, 5};
  Check(code == want_code[int(kind)]);
  const size_t filled = kind == Kind::kFile ? std::min<size_t>(length, m.bytes) : 0;
  Check(std::memcmp(block, content, filled) == 0);
  for (size_t i = filled; i < m.bytes + kGuard; ++i) Check(block[i] == kUntouched);
  if (code == -1) UseLoaded(m, block);
  return 0;
}
