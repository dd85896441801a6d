/*
 * Checks the heap through its public calls, in two ways. Tests on the fixture start with a fresh
 * heap and compare far pointers, linear addresses and free byte counts in the test process.
 * Failure tests end the program, so their bodies run in a child, and the parent compares exit code
 * and output with the text from ErrorAt. The location handed to the failing call is captured
 * before the child starts, so both sides derive the same call site offset.
 */
#include "runtime/heap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "machine/config.h"
#include "machine/state.h"
#include "runtime/error.h"
#include "runtime/program.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

// A multiple of 8, so HeapInit does not move it and addresses can be compared with kOrg itself.
constexpr uint32_t kOrg = 0x20000;
constexpr uint32_t kEnd = 0x60000;

class HeapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BootTestMachine();
    HeapInit(kOrg, kEnd);
  }
};

TEST_F(HeapTest, RequestsAreRoundedToEightBytes) {
  struct Case {
    uint32_t size, rounded;
  };
  const Case cases[] = {{1, 8},       {7, 8},       {8, 8},         {9, 16},       {12, 16},
                        {2064, 2064}, {7458, 7464}, {65535, 65536}, {65536, 65536}};
  for (const Case& c : cases) {
    HeapInit(kOrg, kEnd);
    uint32_t before = MemAvail();
    machine::FarPtr a = GetMem(c.size);
    // Takes 8 bytes directly after a, so the distance from a to b is the rounded size: 9 bytes
    // give 16, and 24 are gone in total.
    machine::FarPtr b = GetMem(1);
    EXPECT_EQ(machine::Linear(b) - machine::Linear(a), c.rounded) << c.size;
    EXPECT_EQ(before - MemAvail(), c.rounded + 8) << c.size;
  }
}

TEST_F(HeapTest, BlocksAreNormalizedAndEightByteAligned) {
  // Starting 8 past a paragraph, the blocks begin at kOrg + 8, 16, 40 and 144, so offsets 8 and 0
  // both occur.
  HeapInit(kOrg + 8, kEnd);
  for (uint32_t size : {3u, 24u, 100u, 65535u}) {
    machine::FarPtr p = GetMem(size);
    EXPECT_LT(p.off, 16);
    EXPECT_EQ(machine::Linear(p) % 8, 0u);
  }
  // An origin that is not a multiple of 8 is moved up to one.
  HeapInit(kOrg + 3, kEnd);
  EXPECT_EQ(machine::Linear(GetMem(1)), kOrg + 8);
}

TEST_F(HeapTest, ReleaseReturnsToTheMark) {
  GetMem(100);
  machine::FarPtr mark = Mark();
  uint32_t avail = MemAvail(), max = MaxAvail();
  machine::FarPtr a = GetMem(8436);
  // Lies above a, so that freeing a leaves a hole instead of lowering the heap pointer.
  GetMem(65535);
  FreeMem(a, 8436);  // leaves a free block above the mark
  GetMem(512);       // taken from that free block
  Release(mark);
  EXPECT_EQ(MemAvail(), avail);
  EXPECT_EQ(MaxAvail(), max);
  EXPECT_EQ(Mark(), mark);
  EXPECT_EQ(GetMem(16), mark);  // allocation continues at the mark
}

TEST_F(HeapTest, ReleaseKeepsFreeBlocksBelowTheMark) {
  machine::FarPtr a = GetMem(64);
  GetMem(64);
  FreeMem(a, 64);
  machine::FarPtr mark = Mark();
  GetMem(1000);
  Release(mark);
  EXPECT_EQ(GetMem(64), a);
}

TEST_F(HeapTest, ReleaseToAMarkAboveTheHeapPointerLosesNothing) {
  machine::FarPtr a = GetMem(64);
  machine::FarPtr mark = Mark();
  FreeMem(a, 64);  // the top block: the heap pointer drops below the mark
  Release(mark);
  // Moving up to the mark at kOrg + 64 would lose 64 bytes, which would be neither on the free
  // list nor above the heap pointer.
  EXPECT_EQ(MemAvail(), kEnd - kOrg);
  EXPECT_EQ(GetMem(64), a);
}

TEST_F(HeapTest, FreedBlockIsReusedFirstFit) {
  machine::FarPtr a = GetMem(100);
  machine::FarPtr b = GetMem(200);
  GetMem(300);
  FreeMem(b, 200);
  EXPECT_EQ(GetMem(50), b);  // first fit takes the front of the free block
  machine::FarPtr top = Mark();
  EXPECT_EQ(GetMem(145), top);  // 152 bytes do not fit in the 144 left
  // 140 rounds to 144, just what remains of b's 200 bytes after the 56 taken for the request of
  // 50.
  machine::FarPtr rest = GetMem(140);
  EXPECT_EQ(machine::Linear(rest), machine::Linear(b) + 56);
  FreeMem(a, 100);
  EXPECT_EQ(GetMem(104), a);
}

TEST_F(HeapTest, NeighboursMergeAndTheTopComesDown) {
  machine::FarPtr a = GetMem(64);
  machine::FarPtr b = GetMem(64);
  machine::FarPtr c = GetMem(64);
  machine::FarPtr top = Mark();
  FreeMem(a, 64);
  FreeMem(b, 64);
  EXPECT_EQ(GetMem(128), a);  // a and b merged into one block
  FreeMem(c, 64);             // the block at the top lowers the heap pointer
  EXPECT_EQ(Mark(), c);
  EXPECT_NE(Mark(), top);
  // One size covers both old blocks, because the merged block was handed out again as 128 bytes.
  FreeMem(a, 128);  // everything free again: back at the origin
  EXPECT_EQ(machine::Linear(Mark()), kOrg);
  EXPECT_EQ(MemAvail(), kEnd - kOrg);
}

TEST_F(HeapTest, MaxAvailIsTheLargestBlock) {
  HeapInit(kOrg, kOrg + 1000);
  machine::FarPtr a = GetMem(400);
  GetMem(400);
  // Leaves 400 bytes free here and 200 at the top; the block between keeps them apart.
  FreeMem(a, 400);
  EXPECT_EQ(MemAvail(), 600u);
  EXPECT_EQ(MaxAvail(), 400u);
}

TEST_F(HeapTest, LastFittingRequestSucceeds) {
  HeapInit(kOrg, kOrg + 65536);
  GetMem(65535);
  EXPECT_EQ(MemAvail(), 0u);
}

TEST_F(HeapTest, ZeroBytesAllocateNothing) {
  machine::FarPtr p = GetMem(0);
  EXPECT_EQ(p, Mark());
  EXPECT_EQ(MemAvail(), kEnd - kOrg);
}

TEST_F(HeapTest, PlaceStaticCopiesToParagraphs) {
  ImageInit(0x10000, 64);
  const uint8_t data[] = {1, 2, 3, 4, 5};
  machine::FarPtr a = PlaceStatic(data, sizeof data);
  // Five bytes use up the first paragraph, so this copy starts at 0x10010.
  machine::FarPtr b = PlaceStatic(data, 3);
  EXPECT_EQ(a, (machine::FarPtr{0x1000, 0}));
  EXPECT_EQ(b, (machine::FarPtr{0x1001, 0}));
  EXPECT_EQ(std::memcmp(machine::HostPtr(a), data, sizeof data), 0);
  EXPECT_EQ(machine::HostPtr(b)[2], 3);
}

std::string ErrorAt(uint16_t code, const std::source_location& loc) {
  return RunErrorMessage(code, 0x1234, CallSiteOffset(loc)) + "\r\n";
}

void Prepare() {
  BootTestMachine();
  // The segment 0x1234 has to be the one ErrorAt puts in the expected message.
  SetProgramInfo({"TEST", false, 16384, true, 0, 0x1234});
}

TEST(HeapFailure, ExhaustedHeapIsRunError203AtTheCaller) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    Prepare();
    HeapInit(kOrg, kOrg + 0x100);
    GetMem(0x100);
    GetMem(1, loc);
  });
  EXPECT_EQ(r.exit_code, 203);
  EXPECT_EQ(r.out, ErrorAt(203, loc));
}

TEST(HeapFailure, MoreThan64KIsRunError203) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    Prepare();
    HeapInit(kOrg, kEnd);
    // The heap has 262144 bytes free, so it is the size limit that fails here.
    GetMem(65537, loc);
  });
  EXPECT_EQ(r.exit_code, 203);
  EXPECT_EQ(r.out, ErrorAt(203, loc));
}

TEST(HeapFailure, FreeOfNoBlockIsRunError204) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    Prepare();
    HeapInit(kOrg, kEnd);
    machine::FarPtr a = GetMem(64);
    // Keeps a off the top, so the first free puts it on the free list and the second names a block
    // that is already free.
    GetMem(64);
    FreeMem(a, 64);
    FreeMem(a, 64, loc);  // twice
  });
  EXPECT_EQ(r.exit_code, 204);
  EXPECT_EQ(r.out, ErrorAt(204, loc));
}

TEST(HeapFailure, OverfullImageIsRunError203) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    Prepare();
    ImageInit(0x10000, 32);
    const uint8_t data[20] = {};
    PlaceStatic(data, 20);
    PlaceStatic(data, 20, loc);  // the second starts at 16: 36 > 32
  });
  EXPECT_EQ(r.exit_code, 203);
  EXPECT_EQ(r.out, ErrorAt(203, loc));
}

}  // namespace
}  // namespace runtime
