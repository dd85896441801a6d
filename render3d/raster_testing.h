// Test fixture shared by the raster tests: a booted machine, a frame buffer
// at a fixed segment, and textures whose texels tell their own coordinates.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "machine/config.h"
#include "machine/memory.h"
#include "machine/state.h"

namespace rastertest {

constexpr uint16_t kSeg = 0x2000;
constexpr uint8_t kBg = 0;

class Raster : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::BootForTest(machine::Config{});
    texU_.resize(65536);
    texV_.resize(65536);
    ones_.assign(65536, 1);
    for (int v = 0; v < 256; ++v) {
      for (int u = 0; u < 256; ++u) {
        texU_[v * 256 + u] = uint8_t(u);
        texV_[v * 256 + u] = uint8_t(v);
      }
    }
    Clear();
  }
  uint8_t* Frame() { return machine::SegBase(kSeg); }
  void Clear() { std::memset(Frame(), kBg, 65536); }
  uint8_t At(int x, int y) { return Frame()[y * 320 + x]; }
  // The columns written in row y (of a frame drawn on the background).
  std::vector<int> Written(int y) {
    std::vector<int> cols;
    for (int x = 0; x < 320; ++x) {
      if (At(x, y) != kBg) cols.push_back(x);
    }
    return cols;
  }
  // First and last written column of row y, or (-1, -1).
  std::pair<int, int> Extent(int y) {
    const std::vector<int> c = Written(y);
    if (c.empty()) return {-1, -1};
    return {c.front(), c.back()};
  }
  int WrittenCount() {
    int n = 0;
    for (int k = 0; k < 65536; ++k) n += Frame()[k] != kBg;
    return n;
  }
  std::vector<uint8_t> Row(int y, int x0, int x1) {
    return std::vector<uint8_t>(Frame() + y * 320 + x0, Frame() + y * 320 + x1 + 1);
  }
  std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(Frame(), Frame() + 65536); }

  std::vector<uint8_t> texU_, texV_, ones_;
};

}  // namespace rastertest
