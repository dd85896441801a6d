// Block moves: their direct stores leave the planes, the latches and memory
// as byte-by-byte stores do, in every memory layout and write mode; and
// charging quiet chunks at once delivers every event at the same virtual
// time, with the same bytes stored before it, as charging chunk by chunk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/timer.h"
#include "machine/vga_internal.h"
#include "machine/vga_testing.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

using vgatest::BootVgaTest;

struct Layout {
  const char* name;
  uint16_t seg;
  std::function<void()> set;
};

const std::vector<Layout>& Layouts() {
  static const std::vector<Layout> layouts = {
      {"chain-4", 0xA000, [] { BiosSetMode(0x13); }},
      {"chain-4, planes 1..3", 0xA000, [] { BiosSetMode(0x13), Out16(0x3C4, 0x0E02); }},
      {"chain-4, Bit Mask 3Ch", 0xA000, [] { BiosSetMode(0x13), Out16(0x3CE, 0x3C08); }},
      {"unchained", 0xA000, [] { vgatest::SetUnchained320x400(); }},
      {"unchained, planes 0 and 2", 0xA000,
       [] { vgatest::SetUnchained320x400(), Out16(0x3C4, 0x0502); }},
      {"unchained, write mode 1", 0xA000,
       [] { vgatest::SetUnchained320x400(), Out16(0x3CE, 0x4105); }},
      {"unchained, Bit Mask 00h, planes 1 and 3", 0xA000,
       [] { vgatest::SetUnchained320x400(), Out16(0x3CE, 0x0008), Out16(0x3C4, 0x0A02); }},
      {"unchained, write mode 2", 0xA000,
       [] { vgatest::SetUnchained320x400(), Out16(0x3CE, 0x4205); }},
      {"unchained, set/reset and XOR", 0xA000,
       [] {
         vgatest::SetUnchained320x400();
         Out16(0x3CE, 0x0500), Out16(0x3CE, 0x0F01), Out16(0x3CE, 0x1803);
       }},
      {"odd/even text", 0xB800, [] { BiosSetMode(0x03); }},
      {"chain-4 in the 128 KiB window", 0xA800, [] { BiosSetMode(0x13), Out16(0x3CE, 0x0106); }},
  };
  return layouts;
}

enum class Op { kCopyIn, kFill, kMove };
struct BlockCase {
  Op op;
  uint16_t off, from;  // destination offset; source offset of a move
  uint32_t count, unit;
};

constexpr BlockCase kBlockCases[] = {
    {Op::kCopyIn, 3, 0, 1000, 1},      {Op::kCopyIn, 0xFF00, 0, 300, 2},
    {Op::kCopyIn, 0, 0, 16000, 4},     {Op::kCopyIn, 2, 0, 33, 4},
    {Op::kFill, 1, 0, 700, 2},         {Op::kFill, 0xFFF0, 0, 40, 1},
    {Op::kFill, 64, 0, 3000, 4},       {Op::kMove, 5000, 100, 3000, 1},
    {Op::kMove, 100, 150, 500, 1},     {Op::kMove, 150, 100, 500, 1},
    {Op::kMove, 0xFFF0, 0x100, 64, 1}, {Op::kMove, 0x200, 0xFFE0, 64, 1},
};

std::vector<uint8_t> Source(size_t n) {
  std::vector<uint8_t> s(n);
  for (size_t i = 0; i < n; ++i) s[i] = uint8_t(i * 37 + (i >> 7) + 1);
  return s;
}

uint8_t FillByte(uint32_t value, uint32_t unit, uint32_t i) {
  return uint8_t(value >> (8 * (i % unit)));
}
constexpr uint32_t kFillValue = 0x9A5C3E71;

void RunBlock(uint16_t seg, const BlockCase& c, const std::vector<uint8_t>& src) {
  switch (c.op) {
    case Op::kCopyIn:
      VideoCopyIn(seg, c.off, src.data(), c.count, c.unit);
      break;
    case Op::kFill:
      VideoFill(seg, c.off, kFillValue, c.count, c.unit);
      break;
    case Op::kMove:
      VideoMoveWithin(seg, c.off, c.from, c.count);
      break;
  }
}

// The same move as single bytes, one VideoWrite8 (and VideoRead8) each.
void RunByteByByte(uint16_t seg, const BlockCase& c, const std::vector<uint8_t>& src) {
  for (uint32_t i = 0; i < c.count * (c.op == Op::kMove ? 1 : c.unit); ++i) {
    const uint16_t to = uint16_t(c.off + i);
    switch (c.op) {
      case Op::kCopyIn:
        VideoWrite8(seg, to, src[i]);
        break;
      case Op::kFill:
        VideoWrite8(seg, to, FillByte(kFillValue, c.unit, i));
        break;
      case Op::kMove:
        VideoWrite8(seg, to, VideoRead8(seg, uint16_t(c.from + i)));
        break;
    }
  }
}

// What a move can change: the planes, the latches, and memory from the VGA
// range up (a run that leaves the window goes on into ordinary memory).
struct Snapshot {
  std::vector<uint8_t> planes, latch, upper;
  static Snapshot Take() {
    const VgaState& v = State().vga;
    Snapshot s;
    s.planes.assign(&v.planes[0][0], &v.planes[0][0] + sizeof v.planes);
    s.latch.assign(v.latch, v.latch + 4);
    s.upper.assign(Memory() + 0xA0000, Memory() + kMemorySize);
    return s;
  }
  void Restore() const {
    VgaState& v = State().vga;
    std::memcpy(&v.planes[0][0], planes.data(), planes.size());
    std::memcpy(v.latch, latch.data(), 4);
    std::memcpy(Memory() + 0xA0000, upper.data(), upper.size());
  }
  friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

void FillPlanes() {
  VgaState& v = State().vga;
  for (int p = 0; p < 4; ++p)
    for (int a = 0; a < 65536; ++a) v.planes[p][a] = uint8_t(a * 13 + p * 71 + (a >> 11));
  for (int p = 0; p < 4; ++p) v.latch[p] = uint8_t(0xC3 ^ (p * 0x11));
}

TEST(VgaBlockMoves, DirectStoresLeaveWhatByteStoresLeave) {
  const std::vector<uint8_t> src = Source(65536);
  for (const bool masked : {true, false}) {
    VgaAllowMaskedStores(masked);
    for (const Layout& layout : Layouts()) {
      BootVgaTest();
      layout.set();
      for (const BlockCase& c : kBlockCases) {
        FillPlanes();
        const Snapshot before = Snapshot::Take();
        RunBlock(layout.seg, c, src);
        const Snapshot block = Snapshot::Take();
        before.Restore();
        RunByteByByte(layout.seg, c, src);
        EXPECT_TRUE(block == Snapshot::Take())
            << layout.name << ", op " << int(c.op) << " at " << c.off << ", count " << c.count
            << ", unit " << c.unit << (masked ? "" : ", without masked stores");
      }
    }
  }
  VgaAllowMaskedStores(true);
}

// What an event handler can see of a move: the time, the retraces so far,
// and the planes.
struct Seen {
  int64_t now_ns;
  uint64_t frames;
  uint64_t planes_hash;
  friend bool operator==(const Seen&, const Seen&) = default;
};
std::vector<Seen> g_seen;

uint64_t PlanesHash() {
  const VgaState& v = State().vga;
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < sizeof v.planes; i += 8) {
    uint64_t w = 0;
    std::memcpy(&w, &v.planes[0][0] + i, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

// A tick handler that looks and also takes bus time of its own.
void LookAtTheMove() {
  g_seen.push_back({NowNs(), State().vga.frame_count, PlanesHash()});
  Out8(0x80, uint8_t(g_seen.size()));
}

struct Observed {
  std::vector<Seen> seen;
  std::vector<PortEvent> ports;
  int64_t end_ns;
  friend bool operator==(const Observed&, const Observed&) = default;
};

// Boots a machine with a 6 kHz timer and the handler, sets the layout and
// does the moves, or their chunk-by-chunk model.
Observed Observe(void (*layout)(), void (*moves)(bool chunked), bool chunked) {
  BootVgaTest();
  layout();
  FillPlanes();
  g_seen.clear();
  SetIntVec(0x1C, RegisterHandler(LookAtTheMove));
  Out8(0x43, 0x34);
  Out8(0x40, 200);
  Out8(0x40, 0);
  SetPortTrace(true);
  moves(chunked);
  Observed r{g_seen, TakePortTrace(), NowNs()};
  SetPortTrace(false);
  return r;
}

// The block moves as first built, the model of their timing: every chunk
// of 64 transfers is charged (a poll point), then stored byte by byte.
template <typename Fn>
void Chunked(Cost cost, uint32_t units, uint32_t count, Fn store) {
  for (uint32_t first = 0; first < count; first += 64) {
    const uint32_t n = std::min(count - first, 64u);
    Charge(cost, units * n);
    NoteActivity();
    for (uint32_t i = first; i < first + n; ++i) store(i);
  }
}

Cost UnitCost(uint32_t unit) {
  return unit == 4 ? Cost::kVideoDword : unit == 2 ? Cost::kVideoWord : Cost::kVideoByte;
}
uint32_t At(uint16_t seg, uint32_t off) {
  return (uint32_t(seg) << 4) + uint16_t(off);
}

void CopyIn(bool chunked, uint16_t off, const uint8_t* src, uint32_t count, uint32_t unit) {
  if (!chunked) return VideoCopyIn(0xA000, off, src, count, unit);
  Chunked(UnitCost(unit), 1, count, [&](uint32_t t) {
    for (uint32_t b = t * unit; b < (t + 1) * unit; ++b) VgaCpuWrite(At(0xA000, off + b), src[b]);
  });
}

void Fill(bool chunked, uint16_t off, uint32_t value, uint32_t count, uint32_t unit) {
  if (!chunked) return VideoFill(0xA000, off, value, count, unit);
  Chunked(UnitCost(unit), 1, count, [&](uint32_t t) {
    for (uint32_t b = 0; b < unit; ++b)
      VgaCpuWrite(At(0xA000, off + t * unit + b), FillByte(value, unit, b));
  });
}

void Move(bool chunked, uint16_t dst, uint16_t src, uint32_t count) {
  if (!chunked) return VideoMoveWithin(0xA000, dst, src, count);
  Chunked(Cost::kVideoByte, 2, count,
          [&](uint32_t t) { VgaCpuWrite(At(0xA000, dst + t), VgaCpuRead(At(0xA000, src + t))); });
}

const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> f = Source(64000);
  return f;
}

void FrameCopies(bool chunked) {
  for (int k = 0; k < 3; ++k) CopyIn(chunked, 0, Frame().data() + k, 15990, 4);
}

// Waits until the second chunk of a dword copy would end exactly on the next
// tick, with no other event before it.
void AlignAChunkEndOnATick() {
  const int64_t lead = 2 * 64 * CostNs(Cost::kVideoDword);  // within a tick period
  for (;;) {
    const int64_t tick = PitNextIrqNs();
    if (NextEventNs() == tick && tick - NowNs() > lead) {
      WaitNs(tick - NowNs() - lead);
      return;
    }
    WaitNs(NextEventNs() - NowNs());
  }
}

void AlignedFrameCopies(bool chunked) {
  AlignAChunkEndOnATick();
  FrameCopies(chunked);
}

void RowCopies(bool chunked) {
  for (int k = 0; k < 3; ++k) {
    const uint8_t* f = Frame().data() + 7 * k;
    if (!chunked) {
      VideoCopyInRows(0xA000, 0, 320, f, 320, 199, 160, 2);
      continue;
    }
    for (uint32_t r = 0; r < 199; ++r) CopyIn(true, uint16_t(r * 320), f + r * 320, 160, 2);
  }
}

void PlanarFillsAndLatchCopies(bool chunked) {
  for (int k = 0; k < 3; ++k) {
    Fill(chunked, 0, 0x0101u * uint32_t(k + 1), 16000, 2);
    Out16(0x3CE, 0x0008);
    Move(chunked, 32000, 0, 32000);
    Out16(0x3CE, 0xFF08);
  }
}

TEST(VgaBlockMoves, QuietChunksChargedAtOnceDeliverEveryEventAsChunkByChunk) {
  struct Case {
    const char* name;
    void (*layout)();
    void (*moves)(bool chunked);
  } cases[] = {
      {"frame copies", [] { BiosSetMode(0x13); }, FrameCopies},
      {"frame copies, a chunk ending on a tick", [] { BiosSetMode(0x13); }, AlignedFrameCopies},
      {"row copies", [] { BiosSetMode(0x13); }, RowCopies},
      {"planar fills and latch copies", vgatest::SetUnchained320x400, PlanarFillsAndLatchCopies},
  };
  for (const Case& c : cases) {
    const Observed whole = Observe(c.layout, c.moves, false);
    const Observed chunked = Observe(c.layout, c.moves, true);
    // Enough happens during the moves to tell: ticks between the chunks of
    // every move, and retraces.
    EXPECT_GT(whole.seen.size(), 100u) << c.name;
    EXPECT_GT(whole.seen.back().frames, whole.seen.front().frames) << c.name;
    EXPECT_EQ(whole.seen.size(), chunked.seen.size()) << c.name;
    EXPECT_TRUE(whole == chunked) << c.name;
  }
}

}  // namespace
}  // namespace machine
