#include "objects/pcx.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/memory.h"
#include "machine/state.h"
#include "objects/testkit.h"
#include "runtime/files.h"
#include "runtime/heap.h"
#include "runtime/testing.h"

namespace {

using objects_test::ScratchDir;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kChunk = 65521;

// A PCX file: a 128-byte header with the version, the pixel data, then the
// marker and a palette whose byte k is palette_byte(k).
Bytes MakePcx(
    const Bytes& data, uint8_t version = 5, uint8_t marker = 0x0C,
    uint8_t (*palette_byte)(int) = [](int k) { return uint8_t(k); }) {
  Bytes f;
  f.reserve(128 + data.size() + 769);
  f.push_back(0x0A);
  f.push_back(version);
  while (f.size() < 128) f.push_back(0);
  for (uint8_t b : data) f.push_back(b);
  f.push_back(marker);
  for (int k = 0; k < 768; ++k) f.push_back(palette_byte(k));
  return f;
}

class PcxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig(), dir_.path);
    block_ = runtime::GetMem(64016);
    seg_ = uint16_t(block_.seg + 1);
    window_ = machine::SegBase(seg_);
    std::memset(runtime::As<uint8_t>(block_), 0xEE, 64016);
    // What lies above the frame buffer's block: the next heap block.
    above_ = runtime::As<uint8_t>(runtime::GetMem(4096));
    std::memset(above_, 0xDD, 4096);
    std::memset(PCXPalette, 0x11, sizeof PCXPalette);
    PCXError = false;
  }
  // Loads data as the pixel data of a version-5 picture.
  void Load(const Bytes& file) {
    dir_.Write("PIC.PCX", file);
    LoadPCX("PIC.PCX", seg_);
  }
  Bytes Window(size_t n) const { return Bytes(window_, window_ + n); }

  ScratchDir dir_;
  machine::FarPtr block_;
  uint16_t seg_ = 0;
  uint8_t* window_ = nullptr;
  uint8_t* above_ = nullptr;
};

TEST_F(PcxTest, RunLengthCodes) {
  struct Case {
    Bytes data, want;
  };
  const Case cases[] = {
      {{0x05, 0x06}, {0x05, 0x06}},
      {{0xC3, 0x42}, {0x42, 0x42, 0x42}},
      // A count byte C1h followed by C5h writes C5h once.
      {{0xC1, 0xC5, 0x01}, {0xC5, 0x01}},
      // C0h leaves no run pending: 07h is a literal.
      {{0xC0, 0x07, 0x08}, {0x07, 0x08}},
      {{0xC0, 0xC2, 0x09}, {0x09, 0x09}},
      // A count byte just before the marker is never completed.
      {{0x01, 0xC4}, {0x01}},
  };
  for (const Case& c : cases) {
    std::memset(window_, 0xEE, 64000);
    Load(MakePcx(c.data));
    EXPECT_FALSE(PCXError);
    Bytes want = c.want;
    want.push_back(0xEE);
    EXPECT_EQ(Window(want.size()), want);
  }
}

TEST_F(PcxTest, CountFFhWrites63Bytes) {
  Load(MakePcx({0xFF, 0x33}));
  Bytes want(63, 0x33);
  want.push_back(0xEE);
  EXPECT_EQ(Window(64), want);
}

// The first chunk holds file bytes 128..128+65520. Bytes C0h decode to
// nothing, so they move a run to any place in the file: here its count byte
// ends the first chunk and its value byte starts the second.
TEST_F(PcxTest, RunAcrossAChunkBoundaryDecodesAsInOneChunk) {
  auto picture = [](size_t lead) {
    Bytes d(lead, 0xC0);
    d.insert(d.end(), {0x21, 0xC9, 0x5E, 0x17});
    return d;
  };
  Load(MakePcx(picture(kChunk - 2), 5, 0x0C, [](int k) { return uint8_t(k & 0xFC); }));
  ASSERT_FALSE(PCXError);
  const Bytes split = Window(16);
  EXPECT_EQ(PCXPalette[767], uint8_t((767 & 0xFC) >> 2));  // the palette of a two-chunk file
  std::memset(window_, 0xEE, 64000);
  Load(MakePcx(picture(10)));
  const Bytes whole = Window(16);
  Bytes want = {0x21};
  want.insert(want.end(), 9, 0x5E);
  want.push_back(0x17);
  want.resize(16, 0xEE);
  EXPECT_EQ(whole, want);
  EXPECT_EQ(split, want);
}

TEST_F(PcxTest, CountByteBeforeTheMarkerOfATwoChunkFileIsDropped) {
  Bytes d(kChunk + 500, 0xC0);
  d[0] = 0x44;
  d.back() = 0xC5;
  Load(MakePcx(d));
  EXPECT_FALSE(PCXError);
  EXPECT_EQ(Window(2), (Bytes{0x44, 0xEE}));
}

TEST_F(PcxTest, ExactPictureFillsTheFrameBufferAndNothingBeyond) {
  Bytes data;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; x += 40) {
      data.push_back(0xC0 | 40);
      data.push_back(uint8_t(y));
    }
  }
  Load(MakePcx(data));
  EXPECT_FALSE(PCXError);
  EXPECT_EQ(window_[0], 0);
  EXPECT_EQ(window_[320], 1);
  EXPECT_EQ(window_[199 * 320 + 319], 199);
  const uint8_t* block = runtime::As<uint8_t>(block_);
  const size_t lead = size_t(window_ - block);
  for (size_t i = lead + 64000; i < 64016; ++i) EXPECT_EQ(block[i], 0xEE) << i;
}

TEST_F(PcxTest, BytesBeyondTheWindowAreDropped) {
  // 70000 decoded bytes: past 64000 and past the 64016-byte block.
  Bytes data;
  for (int i = 0; i < 70000 / 50; ++i) {
    data.push_back(0xC0 | 50);
    data.push_back(0x77);
  }
  Load(MakePcx(data));
  EXPECT_EQ(window_[63999], 0x77);
  const uint8_t* block = runtime::As<uint8_t>(block_);
  const size_t lead = size_t(window_ - block);
  for (size_t i = lead + 64000; i < 64016; ++i) EXPECT_EQ(block[i], 0xEE);
  EXPECT_EQ(Bytes(above_, above_ + 4096), Bytes(4096, 0xDD));
}

TEST_F(PcxTest, ShortPictureLeavesTheRest) {
  Load(MakePcx({0x10, 0x11, 0x12}));
  EXPECT_EQ(Window(4), (Bytes{0x10, 0x11, 0x12, 0xEE}));
  EXPECT_EQ(window_[63999], 0xEE);
}

TEST_F(PcxTest, PaletteBytesLoseTwoBits) {
  Load(MakePcx({0x01}, 5, 0x0C, [](int k) {
    const uint8_t v[] = {0, 3, 4, 255};
    return v[k % 4];
  }));
  EXPECT_FALSE(PCXError);
  EXPECT_EQ(Bytes(PCXPalette, PCXPalette + 8), (Bytes{0, 0, 1, 63, 0, 0, 1, 63}));
}

TEST_F(PcxTest, MissingFileChangesNothing) {
  LoadPCX("NONE.PCX", seg_);
  EXPECT_TRUE(PCXError);
  EXPECT_EQ(window_[0], 0xEE);
  EXPECT_EQ(PCXPalette[0], 0x11);
  EXPECT_EQ(runtime::OpenFileCount(), 0);
}

TEST_F(PcxTest, OldVersionDecodesNothing) {
  const machine::FarPtr mark = runtime::Mark();
  Load(MakePcx({0x01, 0x02}, 3));
  EXPECT_TRUE(PCXError);
  EXPECT_EQ(window_[0], 0xEE);
  EXPECT_EQ(PCXPalette[0], 0x11);
  EXPECT_EQ(runtime::Mark(), mark);
  EXPECT_EQ(runtime::OpenFileCount(), 0);
}

TEST_F(PcxTest, WrongMarkerKeepsThePaletteButNotThePixels) {
  Load(MakePcx({0x01, 0x02}, 5, 0x0D));
  EXPECT_TRUE(PCXError);
  EXPECT_EQ(Window(3), (Bytes{0x01, 0x02, 0xEE}));
  EXPECT_EQ(PCXPalette[0], 0x11);
}

TEST_F(PcxTest, ErrorFlagIsClearedByTheNextGoodFile) {
  LoadPCX("NONE.PCX", seg_);
  ASSERT_TRUE(PCXError);
  Load(MakePcx({0x01}));
  EXPECT_FALSE(PCXError);
}

TEST_F(PcxTest, ChunkBufferAndFileAreGivenBack) {
  const machine::FarPtr mark = runtime::Mark();
  const uint32_t avail = runtime::MemAvail();
  Load(MakePcx(Bytes(70000, 0x01)));
  EXPECT_EQ(runtime::Mark(), mark);
  EXPECT_EQ(runtime::MemAvail(), avail);
  EXPECT_EQ(runtime::OpenFileCount(), 0);
}

TEST_F(PcxTest, FileWithoutRoomForPixelsDecodesNothing) {
  // 800 bytes: the marker at 31 lies inside the header.
  Bytes f(800, 0);
  f[1] = 5;
  f[31] = 0x0C;
  for (int k = 0; k < 768; ++k) f[32 + k] = 8;
  Load(f);
  EXPECT_FALSE(PCXError);
  EXPECT_EQ(window_[0], 0xEE);
  EXPECT_EQ(PCXPalette[0], 2);
  // Shorter than the palette block: no marker to find.
  std::memset(PCXPalette, 0x11, sizeof PCXPalette);
  Load(Bytes{0x0A, 0x05, 0x0C, 0x0C});
  EXPECT_TRUE(PCXError);
  EXPECT_EQ(window_[0], 0xEE);
  EXPECT_EQ(PCXPalette[0], 0x11);
}

TEST_F(PcxTest, OneByteFileIsReadError100) {
  dir_.Write("PIC.PCX", {0x0A});
  const runtime::ChildRun r = runtime::RunInChild([&] { LoadPCX("PIC.PCX", seg_); });
  EXPECT_EQ(r.exit_code, 100);
  EXPECT_EQ(r.out.rfind("Runtime error 100 at ", 0), 0u) << r.out;
}

TEST_F(PcxTest, SetPaletteLoadsAll256Registers) {
  uint8_t pal[768];
  for (int k = 0; k < 256; ++k) {
    pal[k * 3] = uint8_t(k >> 2);
    pal[k * 3 + 1] = 0;
    pal[k * 3 + 2] = 0;
  }
  SetPalette(pal);
  for (int k = 0; k < 256; ++k) {
    ASSERT_EQ(machine::State().vga.dac[k][0], k >> 2) << k;
    ASSERT_EQ(machine::State().vga.dac[k][1], 0);
  }
}

}  // namespace
