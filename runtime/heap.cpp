// The heap: a region of conventional memory with a heap pointer growing
// upwards and a free list of blocks below it, kept in address order. The free
// list lives on the host side, so freeing a block leaves its bytes as they were.
#include "runtime/heap.h"

#include <cstring>
#include <vector>

#include "runtime/error.h"

namespace runtime {
namespace {

struct FreeBlock {
  uint32_t start;  // linear, multiple of 8
  uint32_t size;   // multiple of 8
  uint32_t end() const { return start + size; }
};

uint32_t g_org = 0, g_ptr = 0, g_end = 0;
std::vector<FreeBlock> g_free;  // ascending, never adjacent, all below g_ptr
uint32_t g_image_next = 0, g_image_end = 0;

constexpr uint32_t kMaxBlock = 65536;
constexpr uint32_t Round8(uint32_t v) {
  return (v + 7u) & ~7u;
}

// While the top free block ends at the heap pointer, it is merged into the
// unallocated top.
void LowerTop() {
  while (!g_free.empty() && g_free.back().end() == g_ptr) {
    g_ptr = g_free.back().start;
    g_free.pop_back();
  }
}

// Inserts [start, start+size) into the free list, merging with neighbours;
// false when it overlaps a free block.
bool InsertFree(uint32_t start, uint32_t size) {
  size_t i = 0;
  while (i < g_free.size() && g_free[i].start < start) ++i;
  if (i > 0 && g_free[i - 1].end() > start) return false;
  if (i < g_free.size() && start + size > g_free[i].start) return false;
  bool join_prev = i > 0 && g_free[i - 1].end() == start;
  bool join_next = i < g_free.size() && g_free[i].start == start + size;
  if (join_prev && join_next) {
    g_free[i - 1].size += size + g_free[i].size;
    g_free.erase(g_free.begin() + std::ptrdiff_t(i));
  } else if (join_prev) {
    g_free[i - 1].size += size;
  } else if (join_next) {
    g_free[i].start = start;
    g_free[i].size += size;
  } else {
    g_free.insert(g_free.begin() + std::ptrdiff_t(i), FreeBlock{start, size});
  }
  return true;
}

}  // namespace

void HeapInit(uint32_t org_linear, uint32_t end_linear) {
  g_org = Round8(org_linear);
  g_end = end_linear < g_org ? g_org : end_linear;
  g_ptr = g_org;
  g_free.clear();
}

void ImageInit(uint32_t org_linear, uint32_t bytes) {
  g_image_next = (org_linear + 15u) & ~15u;
  g_image_end = org_linear + bytes;
}

machine::FarPtr GetMem(uint32_t size, std::source_location where) {
  if (size > kMaxBlock) RunError(203, where);
  uint32_t need = Round8(size);
  if (need == 0) return machine::Normalize(g_ptr);
  for (size_t i = 0; i < g_free.size(); ++i) {
    FreeBlock& b = g_free[i];
    if (b.size < need) continue;
    uint32_t start = b.start;
    b.start += need;
    b.size -= need;
    if (b.size == 0) g_free.erase(g_free.begin() + std::ptrdiff_t(i));
    return machine::Normalize(start);
  }
  if (g_end - g_ptr < need) RunError(203, where);
  uint32_t start = g_ptr;
  g_ptr += need;
  return machine::Normalize(start);
}

void FreeMem(machine::FarPtr p, uint32_t size, std::source_location where) {
  if (size > kMaxBlock) RunError(204, where);
  uint32_t need = Round8(size);
  if (need == 0) return;
  uint32_t start = machine::Linear(p);
  bool inside = start >= g_org && start % 8 == 0 && start < g_ptr && g_ptr - start >= need;
  if (!inside || !InsertFree(start, need)) RunError(204, where);
  LowerTop();
}

machine::FarPtr Mark() {
  return machine::Normalize(g_ptr);
}

void Release(machine::FarPtr mark, std::source_location where) {
  uint32_t to = machine::Linear(mark);
  if (to < g_org || to > g_end || to % 8 != 0) RunError(204, where);
  if (to > g_ptr) {
    // A mark above the heap pointer (blocks below it were freed since): the
    // gap stays free instead of being lost.
    InsertFree(g_ptr, to - g_ptr);
  }
  while (!g_free.empty() && g_free.back().start >= to) g_free.pop_back();
  if (!g_free.empty() && g_free.back().end() > to) g_free.back().size = to - g_free.back().start;
  g_ptr = to;
  LowerTop();
}

uint32_t MemAvail() {
  uint32_t total = g_end - g_ptr;
  for (const FreeBlock& b : g_free) total += b.size;
  return total;
}

uint32_t MaxAvail() {
  uint32_t best = g_end - g_ptr;
  for (const FreeBlock& b : g_free)
    if (b.size > best) best = b.size;
  return best;
}

machine::FarPtr PlaceStatic(const void* data, uint32_t size, std::source_location where) {
  if (g_image_next > g_image_end || g_image_end - g_image_next < size) RunError(203, where);
  uint32_t at = g_image_next;
  std::memcpy(machine::Memory() + at, data, size);
  g_image_next = (at + size + 15u) & ~15u;
  return machine::FarPtr{uint16_t(at >> 4), 0};
}

}  // namespace runtime
