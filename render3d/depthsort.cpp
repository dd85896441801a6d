// Depth sort of the painter's method: farthest face first. The partition
// scheme decides the order of faces of equal depth, which shows in the
// picture, so it is followed step for step.
#include "render3d/detail.h"
#include "render3d/render3d.h"

namespace {

// The array being sorted (QuickSortDepth was nested in SortByDepth and
// reached it through the enclosing frame).
DepthEntry* SortArray = nullptr;
uint16_t Nesting = 0;
uint16_t MaxNesting = 0;

// Partitions A[L..R] around the key of A[L]; on return L..j holds keys >= P
// and i..R keys <= P.
void Partition(int32_t L, int32_t R, int32_t& i, int32_t& j) {
  DepthEntry* A = SortArray;
  const int32_t P = A[L].Depth;
  i = L;
  j = R;
  do {
    while (i <= R && A[i].Depth > P) ++i;
    while (j >= L && A[j].Depth < P) --j;
    if (i <= j) {
      const DepthEntry t = A[i];
      A[i] = A[j];
      A[j] = t;
      ++i;
      --j;
    }
  } while (i <= j);
}

// Sorts A[L..R]. Of the two ranges a partition leaves, the smaller is sorted
// by a nested call and the larger by going round again, so nesting stays
// within about log2(count) + 1 levels even on sorted input; the ranges are
// independent, so the result is that of sorting both by nested calls.
// Indices are held in 32 bits, which is the same as 16 up to 32767 entries
// (Departure: beyond that, where 16-bit indices would wrap, it still sorts;
// no caller sorts more than 1243).
void QuickSortDepth(int32_t L, int32_t R) {
  ++Nesting;
  if (Nesting > MaxNesting) MaxNesting = Nesting;
  while (L != R) {
    int32_t i, j;
    Partition(L, R, i, j);
    const bool right = i<R, left = j> L;
    if (right && left) {
      if (R - i < j - L) {
        QuickSortDepth(i, R);
        R = j;
      } else {
        QuickSortDepth(L, j);
        L = i;
      }
    } else if (right) {
      L = i;
    } else if (left) {
      R = j;
    } else {
      break;
    }
  }
  --Nesting;
}

}  // namespace

void SortByDepth(DepthEntry* a, uint16_t count) {
  MaxNesting = 0;
  if (count == 0) return;  // reads no entry
  SortArray = a;
  QuickSortDepth(0, int32_t(count) - 1);
}

namespace render3d::detail {
uint16_t LastSortNesting() {
  return MaxNesting;
}
}  // namespace render3d::detail
