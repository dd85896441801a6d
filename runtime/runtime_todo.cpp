// Temporary stand-ins until the run time is written; removed by it.
#include <cstdio>
#include <cstdlib>

#include "runtime/error.h"
#include "runtime/heap.h"
#include "runtime/program.h"

namespace runtime {
namespace {
// Linear addresses: the next byte to hand out, and the first one past the heap.
uint32_t g_next = 0x10000, g_end = 0xA0000;
}
void HeapInit(uint32_t org, uint32_t end) { g_next = org, g_end = end; }
machine::FarPtr GetMem(uint32_t size, std::source_location w) {
  size = (size + 7) & ~7u;
  // A block that ends exactly at g_end still fits.
  if (g_next + size > g_end) RunError(203, w);
  machine::FarPtr p = machine::Normalize(g_next);
  g_next += size;
  return p;
}
void FreeMem(machine::FarPtr, uint32_t) {}
// Release turns this pointer back into a linear address, so normalizing loses nothing. Going back
// to a mark drops every block handed out after it.
machine::FarPtr Mark() { return machine::Normalize(g_next); }
void Release(machine::FarPtr m) { g_next = machine::Linear(m); }
void RunError(uint16_t code, std::source_location) {
  std::printf("Runtime error %03u at 0000:0000.\r\n", code);
  std::exit(code);
}
[[noreturn]] void Halt(uint8_t code) { std::exit(code); }
}  // namespace runtime
