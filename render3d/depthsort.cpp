// Depth sort of the painter's method: farthest face first. The partition
// scheme decides the order of faces of equal depth, which shows in the
// picture, so every exchange it makes is made, in its order.
//
// The entries are sorted as a compact host copy, each one 64-bit value of the
// key over the face number, so that a key comparison is one signed compare
// and an exchange one move each way; the result is written back. The scans
// of a partition are branch-free: the scheme's stops (an entry that is not
// beyond the pivot) are found from bit masks and lists made in one pass,
// then the exchanges are made in order between them.
#include "render3d/detail.h"
#include "render3d/render3d.h"

namespace {

uint16_t Nesting = 0;
uint16_t MaxNesting = 0;

// The host copy of the array being sorted (QuickSortDepth was nested in
// SortByDepth and reached it through the enclosing frame): the key in the
// high 32 bits, the face number in the low 16.
int64_t Entries[65536];
// The scans reach it through this pointer: indexed so, they take about a
// tenth fewer instructions than by the array's own address.
int64_t* A = Entries;

inline int64_t Packed(const DepthEntry& e) {
  return int64_t(uint64_t(int64_t(e.Depth)) << 32 | e.Face);
}

inline void Exchange(int64_t* a, int64_t* b) {
  const int64_t t = *a;
  *a = *b;
  *b = t;
}

// The pivot key P as bounds on the packed values: key > P is value > above,
// key < P is value < below.
struct Pivot {
  int64_t above, below;
};

constexpr int32_t kBlock = 16;   // entries a side looks at a time
constexpr int32_t kWindow = 62;  // entries the masks hold, with a stop bit each side

// While the untouched middle A[i..j] holds two disjoint blocks, the stops of
// the block at i (keys <= P) and of the block at j (keys >= P, counted from
// j down) are exactly the ones the scans would meet there; as many of them
// as both blocks have are paired and exchanged, and the scans resume after
// the last ones taken.
void PartitionBlocks(const Pivot& p, int32_t& i, int32_t& j) {
  while (j - i + 1 > kWindow) {
    uint8_t ls[kBlock], rs[kBlock];
    int32_t nl = 0, nr = 0;
    for (int32_t k = 0; k < kBlock; ++k) {
      ls[nl] = uint8_t(k);
      nl += A[i + k] <= p.above;
      rs[nr] = uint8_t(k);
      nr += A[j - k] >= p.below;
    }
    const int32_t m = nl < nr ? nl : nr;
    for (int32_t k = 0; k < m; ++k) Exchange(&A[i + ls[k]], &A[j - rs[k]]);
    const int32_t ni = m == nl ? i + kBlock : m == 0 ? i : i + ls[m - 1] + 1;
    const int32_t nj = m == nr ? j - kBlock : m == 0 ? j : j - rs[m - 1] - 1;
    i = ni;
    j = nj;
  }
}

// Exchanges bits a and b of m.
inline void SwapBits(uint64_t& m, int32_t a, int32_t b) {
  const uint64_t d = ((m >> a) ^ (m >> b)) & 1;
  m ^= d << a | d << b;
}

// The rest of a partition over the untouched middle A[i..j] (at most
// kWindow entries). Whatever lies just outside it stops a scan that leaves
// it: past j an entry already exchanged or passed by the right scan (key
// <= P) or the range's end, before i likewise. Bit q of the masks is A[i-1+q]:
// stop bits for the left scan (key <= P) and the right scan (key >= P), with
// the outside stops at bits n+1 and 0, kept true through the exchanges.
void PartitionWindow(const Pivot& p, int32_t& i0, int32_t& j0) {
  const int32_t n = j0 - i0 + 1;
  int64_t* a = A + i0 - 1;
  uint64_t left = uint64_t(1) << (n + 1), right = 1;
  for (int32_t q = 1; q <= n; ++q) {
    left |= uint64_t(a[q] <= p.above) << q;
    right |= uint64_t(a[q] >= p.below) << q;
  }
  int32_t i = 1, j = n;
  do {
    i = __builtin_ctzll(left & ~uint64_t(0) << i);
    j = 63 - __builtin_clzll(right & ~uint64_t(0) >> (63 - j));
    if (i <= j) {
      Exchange(&a[i], &a[j]);
      SwapBits(left, i, j);
      SwapBits(right, i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  j0 = i0 - 1 + j;
  i0 = i0 - 1 + i;
}

// Partitions A[L..R] around the key of A[L]; on return L..j holds keys >= P
// and i..R keys <= P.
void Partition(int32_t L, int32_t R, int32_t& i, int32_t& j) {
  const int64_t P = A[L] >> 32;
  const Pivot p{int64_t(uint64_t(P) << 32 | 0xFFFF), int64_t(uint64_t(P) << 32)};
  i = L;
  j = R;
  PartitionBlocks(p, i, j);
  PartitionWindow(p, i, j);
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
  for (uint32_t k = 0; k < count; ++k) Entries[k] = Packed(a[k]);
  QuickSortDepth(0, int32_t(count) - 1);
  for (uint32_t k = 0; k < count; ++k) {
    a[k].Face = uint16_t(uint64_t(Entries[k]));
    a[k].Depth = int32_t(Entries[k] >> 32);
  }
}

namespace render3d::detail {
uint16_t LastSortNesting() {
  return MaxNesting;
}
}  // namespace render3d::detail
