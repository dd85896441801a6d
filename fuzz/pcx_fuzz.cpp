// The PCX reader on arbitrary files. Input byte 0 chooses the file:
// - even: the rest of the input is the file;
// - odd: the rest with 65521 - byte 1 count bytes C0h (which write nothing)
//   put in after its first 128 bytes, so that the input's own pixel data
//   meets the end of the first 65521-byte chunk byte 1 bytes in, and runs
//   straddle it.
// What must hold, from the reader's rules: the window holds what a plain
// decode of the whole pixel data gives (in one piece, the first 64000 bytes);
// no other byte of the heap changes but those of the reader's chunk buffer;
// PCXError and PCXPalette follow the version and the marker; only a file of
// fewer than 2 bytes ends the program (run-time error 100).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/support.h"
#include "machine/memory.h"
#include "objects/pcx.h"
#include "objects/shared/part_routines.h"
#include "runtime/heap.h"

namespace {

constexpr uint32_t kChunkBytes = 65521;
constexpr size_t kHeader = 128;
constexpr uint8_t kUntouched = 0xA5;

std::vector<uint8_t> MakeFile(const uint8_t* data, size_t size) {
  if (size == 0) return {};
  if (data[0] % 2 == 0) return {data + 1, data + size};
  if (size < 2) return {};
  const uint8_t* in = data + 2;
  const size_t rest = size - 2, head = std::min(rest, kHeader);
  std::vector<uint8_t> file(in, in + head);
  file.insert(file.end(), kChunkBytes - data[1], 0xC0);
  file.insert(file.end(), in + head, in + rest);
  return file;
}

// The pixel data decoded in one piece, as the rules say, into window. (Not
// traced for coverage: the fuzzer is after the reader's paths, not these.)
__attribute__((no_sanitize("coverage"))) void PlainDecode(const std::vector<uint8_t>& file,
                                                          uint8_t* window) {
  const int64_t data_end = int64_t(file.size()) - 769;
  size_t out = 0;
  uint8_t run = 0;
  for (int64_t i = int64_t(kHeader); i < data_end; ++i) {
    const uint8_t b = file[size_t(i)];
    if (run > 0) {
      for (; run > 0; --run)
        if (out < kPCXWindowBytes) window[out++] = b;
    } else if (b >= 0xC0) {
      run = b & 0x3F;
    } else if (out < kPCXWindowBytes) {
      window[out++] = b;
    }
  }
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Linear addresses from..to hold nothing but kUntouched.
bool Untouched(uint32_t from, uint32_t to) {
  static const std::vector<uint8_t> pattern(0xA0000, kUntouched);
  return from >= to || std::memcmp(machine::Memory() + from, pattern.data(), to - from) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::Setup(), true);
  (void)ready;
  const std::vector<uint8_t> file = MakeFile(data, size);
  fuzz::WriteFile("PICTURE.PCX", file.data(), file.size());

  fuzz::ResetHeap();
  const uint32_t heap_org = machine::Linear(runtime::Mark());
  const uint16_t seg = AllocFrameBuffer();
  // A block between the frame buffer and the reader's chunk buffer, so that
  // a write past the window cannot hide in the chunk buffer.
  runtime::GetMem(256);
  // Where the chunk buffer will be: the heap's next block.
  const uint32_t chunk = machine::Linear(runtime::GetMem(kChunkBytes));
  runtime::FreeMem(machine::Normalize(chunk), kChunkBytes);
  // The heap checked: up to 64 KB past the chunk buffer.
  const uint32_t heap_top = chunk + kChunkBytes + 0x10000, window = uint32_t(seg) << 4;
  uint8_t* mem = machine::Memory();
  std::memset(mem + heap_org, kUntouched, heap_top - heap_org);

  uint8_t palette_before[768];
  std::memcpy(palette_before, PCXPalette, sizeof palette_before);
  const int code = fuzz::RunUntilEnd([&] { LoadPCX("picture.pcx", seg); });

  Check(code == (file.size() < 2 ? 100 : -1));
  if (code != -1) return 0;
  std::vector<uint8_t> want(kPCXWindowBytes, kUntouched);
  const bool version_ok = file[1] >= 5;
  if (version_ok) PlainDecode(file, want.data());
  Check(std::memcmp(mem + window, want.data(), want.size()) == 0);
  Check(window + kPCXWindowBytes <= chunk);
  Check(Untouched(heap_org, window) && Untouched(window + kPCXWindowBytes, chunk) &&
        Untouched(chunk + kChunkBytes, heap_top));
  const int64_t data_end = int64_t(file.size()) - 769;
  const bool marked = version_ok && data_end >= 0 && file[size_t(data_end)] == 0x0C;
  Check(PCXError == !marked);
  for (size_t i = 0; i < 768; ++i)
    Check(PCXPalette[i] == (marked ? file[size_t(data_end) + 1 + i] >> 2 : palette_before[i]));
  return 0;
}
