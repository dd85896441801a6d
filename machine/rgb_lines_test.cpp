#include "machine/rgb_lines.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace machine {
namespace {

// The permuted lines against the plain ones: every register value (each
// half of the table, each quarter picked by bits 6 and 7) at every position
// of a run, for the scanout's widths and ones that leave a tail.
TEST(RgbLinesTest, PermutedLinesAreThePlainOnes) {
  if (!HostPermutesBytes()) GTEST_SKIP() << "no byte permutes on this processor";
  std::mt19937 random(7);
  RgbTable t;
  for (uint32_t& c : t.rgb) c = random() & 0xFFFFFF;
  SplitChannels(t);
  for (const int width : {1, 63, 64, 65, 200, 320, 360, 640, 720}) {
    std::vector<uint8_t> idx(size_t(width) + 1);
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = uint8_t(i * 37 + random() % 3);
    // Offset by one: the lines start where the caller's do, not on a boundary.
    std::vector<uint8_t> plain(size_t(width) * 3 + 1, 0xAA), permuted(plain);
    LineToRgbPlain(t, idx.data() + 1, width, plain.data() + 1);
    LineToRgb(t, idx.data() + 1, width, permuted.data() + 1);
    EXPECT_EQ(plain, permuted) << "width " << width;
    EXPECT_EQ(permuted[0], 0xAA) << "width " << width;
    EXPECT_EQ(plain[1], uint8_t(t.rgb[idx[1]])) << "width " << width;
  }
}

}  // namespace
}  // namespace machine
