/*
 * Checks that SortByDepth puts the greatest depth first and leaves faces of equal depth in the
 * exact order its partition scheme gives. The reference is a plain recursive quicksort kept here:
 * both sorts get copies of the same entries, and the results are compared index by index. Faces
 * are numbered by input position, which makes entries with equal keys distinguishable. Further
 * tests read the nesting depth, which describes only the latest sort and so must be read before
 * another one runs. The random generators have fixed seeds, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <utility>
#include <vector>

#include "render3d/detail.h"
#include "render3d/render3d.h"

namespace {

// DepthEntry is packed: its fields are read by value (int32_t(e.Depth)),
// never bound to a reference, which would be misaligned.

std::vector<DepthEntry> Entries(const std::vector<int32_t>& keys) {
  std::vector<DepthEntry> a;
  // Face is the input index plus one; EntriesMoveWhole relies on this to find an entry's original
  // key.
  for (size_t k = 0; k < keys.size(); ++k) a.push_back({uint16_t(k + 1), keys[k]});
  return a;
}

std::vector<std::pair<int, int32_t>> Sorted(const std::vector<int32_t>& keys) {
  std::vector<DepthEntry> a = Entries(keys);
  SortByDepth(a.data(), uint16_t(a.size()));
  std::vector<std::pair<int, int32_t>> out;
  for (const DepthEntry& e : a) out.push_back({int(e.Face), int32_t(e.Depth)});
  return out;
}

TEST(DepthSort, OrdersOfTheWorkedExamples) {
  using V = std::vector<std::pair<int, int32_t>>;
  // Pivot 3 exchanges faces 1 and 5, then 2 and 3, leaving 5 3 | 2 4 1. In the right range, pivot
  // 1 exchanges faces 2 and 1, which puts face 4 ahead of face 2 though their keys are equal.
  EXPECT_EQ(Sorted({3, 1, 4, 1, 5}), (V{{5, 5}, {3, 4}, {1, 3}, {4, 1}, {2, 1}}));
  // Both scans stop on a key equal to the pivot, so equal entries are exchanged and come out
  // reversed.
  EXPECT_EQ(Sorted({7, 7}), (V{{2, 7}, {1, 7}}));
  EXPECT_EQ(Sorted({2, 2, 2}), (V{{3, 2}, {2, 2}, {1, 2}}));
  EXPECT_EQ(Sorted({1, 2, 3, 2, 1}), (V{{3, 3}, {2, 2}, {4, 2}, {5, 1}, {1, 1}}));
  EXPECT_EQ(Sorted({5, 9}), (V{{2, 9}, {1, 5}}));
  // The extremes of int32_t show that keys are compared as signed values and not by a difference
  // that could overflow.
  EXPECT_EQ(Sorted({-5, 3, 0, -2147483647 - 1, 2147483647}),
            (V{{5, 2147483647}, {2, 3}, {3, 0}, {1, -5}, {4, -2147483647 - 1}}));
}

TEST(DepthSort, CountZeroReadsNothingAndCountOneKeepsTheEntry) {
  // A null array is acceptable here because a zero count returns before any entry is read.
  SortByDepth(nullptr, 0);
  DepthEntry e{1, 42};
  SortByDepth(&e, 1);
  EXPECT_EQ(int(e.Face), 1);
  EXPECT_EQ(int32_t(e.Depth), 42);
}

// The scheme with both ranges sorted by nested calls, larger-range order as
// written: the bounded form must give the same order of equal keys.
void PlainQuickSort(std::vector<DepthEntry>& A, int L, int R) {
  if (L == R) return;
  // The pivot key is copied because the exchanges may move A[L] itself.
  const int32_t P = A[L].Depth;
  int i = L, j = R;
  do {
    while (i <= R && A[i].Depth > P) ++i;
    while (j >= L && A[j].Depth < P) --j;
    // Entries equal to the pivot are exchanged too, even one with itself when i equals j; skipping
    // this would change the order of equal keys or stop the scans from advancing.
    if (i <= j) std::swap(A[i++], A[j--]);
  } while (i <= j);
  if (i < R) PlainQuickSort(A, i, R);
  if (j > L) PlainQuickSort(A, L, j);
}

// Keys of several shapes, at sizes around the ones where the partition
// changes its way of working (62 and 63 entries, multiples of 16) and up to
// beyond the largest mesh: the order of equal keys, and every entry, must be
// those of the two-call scheme.
TEST(DepthSort, OrderOfTheTwoCallScheme) {
  std::mt19937 rng(1234);
  const struct {
    const char* shape;
    std::function<int32_t(int k, int n)> key;
  } shapes[] = {
      {"few values", [&](int, int) { return int32_t(rng() % 7) - 3; }},
      {"many equal", [&](int, int) { return int32_t(rng() % 50) - 25; }},
      {"wide", [&](int, int) { return int32_t(rng() % 3000) - 1500; }},
      {"all equal", [&](int, int) { return 5; }},
      {"ascending runs", [&](int k, int) { return k / 3; }},
      {"descending", [&](int k, int n) { return n - k; }},
      {"smooth rings",  // like a mesh's faces in order: waves with noise
       [&](int k, int) {
         return int32_t(300 * std::sin(k / 40.0) + 40 * std::sin(k / 3.0)) + int32_t(rng() % 5);
       }},
      {"full range", [&](int, int) { return int32_t(rng()); }},
  };
  const int sizes[] = {2,  3,  4,  5,  17, 31,  32,  33,   61,   62,  63,
                       64, 65, 95, 96, 97, 128, 300, 1120, 1243, 3000};
  for (const auto& sh : shapes) {
    for (const int n : sizes) {
      for (int round = 0; round < 4; ++round) {
        std::vector<int32_t> keys(n);
        for (int k = 0; k < n; ++k) keys[k] = sh.key(k, n);
        std::vector<DepthEntry> want = Entries(keys), got = want;
        PlainQuickSort(want, 0, n - 1);
        SortByDepth(got.data(), uint16_t(n));
        for (int k = 0; k < n; ++k) {
          // Face is the telling comparison: any correct descending sort would match on Depth
          // alone. The casts make copies, as the macro would otherwise bind references to packed
          // fields.
          ASSERT_EQ(int(got[k].Face), int(want[k].Face))
              << sh.shape << ", " << n << " keys, at " << k;
          ASSERT_EQ(int32_t(got[k].Depth), int32_t(want[k].Depth));
        }
      }
    }
  }
}

TEST(DepthSort, BoundedFormGivesTheOrderOfTheTwoCallScheme) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 200; ++round) {
    const int n = 1 + int(rng() % 1300);
    const int spread = 1 + int(rng() % 50);  // many equal keys
    std::vector<int32_t> keys(n);
    // Centres the keys on zero: a spread of 50 gives -25..24, and a spread of 1 makes every key 0.
    for (int32_t& k : keys) k = int32_t(rng() % spread) - spread / 2;
    std::vector<DepthEntry> want = Entries(keys), got = want;
    PlainQuickSort(want, 0, n - 1);
    SortByDepth(got.data(), uint16_t(n));
    for (int k = 0; k < n; ++k) {
      ASSERT_EQ(int(got[k].Face), int(want[k].Face)) << "round " << round << " index " << k;
      ASSERT_EQ(int32_t(got[k].Depth), int32_t(want[k].Depth));
    }
  }
}

TEST(DepthSort, SortedInputsOfSkullSizeNestShallowly) {
  for (const bool ascending : {true, false}) {
    std::vector<int32_t> keys(1243);
    // With the first key as pivot, sorted input loses only one entry per partition, so two nested
    // calls would go over a thousand levels deep. Looping on the larger range avoids that.
    for (int k = 0; k < 1243; ++k) keys[k] = ascending ? k * 3 - 1000 : 5000 - k * 7;
    std::vector<DepthEntry> a = Entries(keys);
    SortByDepth(a.data(), 1243);
    for (int k = 1; k < 1243; ++k) ASSERT_GE(int32_t(a[k - 1].Depth), int32_t(a[k].Depth));
    // log2(1243) + 1 is about 11.3.
    EXPECT_LE(render3d::detail::LastSortNesting(), 12) << (ascending ? "ascending" : "descending");
  }
}

TEST(DepthSort, NestingStaysLogarithmicOnAnyInput) {
  std::mt19937 rng(7);
  for (int round = 0; round < 20; ++round) {
    std::vector<int32_t> keys(1243);
    for (int32_t& k : keys) k = int32_t(rng() % 3000);
    std::vector<DepthEntry> a = Entries(keys);
    SortByDepth(a.data(), 1243);
    EXPECT_GE(render3d::detail::LastSortNesting(), 2);  // random input does nest
    EXPECT_LE(render3d::detail::LastSortNesting(), 12);
  }
}

TEST(DepthSort, EntriesMoveWhole) {
  std::mt19937 rng(99);
  std::vector<int32_t> keys(1000);
  for (int32_t& k : keys) k = int32_t(rng());
  std::vector<DepthEntry> a = Entries(keys);
  SortByDepth(a.data(), 1000);
  // Faces run from 1 to 1000, so slot 0 stays unused. A thousand entries without a repeated face
  // mean that none was lost.
  std::vector<bool> seen(1001, false);
  for (const DepthEntry& e : a) {
    ASSERT_FALSE(seen[e.Face]);
    seen[e.Face] = true;
    // Ties each depth to its own face, which a sort that moved the two fields separately would
    // break.
    EXPECT_EQ(int32_t(e.Depth), keys[e.Face - 1]);
  }
}

}  // namespace
