// Block moves between ordinary memory and video memory (REP MOVS and STOS),
// and within video memory.
//
// Their bus time is charged kChunk transfers at a time, each charge a poll
// point, and each chunk is stored after its charge. A run of chunks whose
// poll points all come before the clock has any work (NextPollWorkNs) is
// charged and stored in one go: those polls would deliver nothing, so every
// event is still delivered at the same virtual time and with the same bytes
// stored before it.
//
// The stores themselves take the direct way where the registers allow it:
// chain-4 with plain writes to all four planes goes four bytes at a time
// (one aligned group of four addresses is one address in each plane), and
// unchained plain or latch writes are a copy or fill of each enabled plane.
// Everything else goes byte by byte through the full write path.
#include <algorithm>
#include <bit>
#include <cstring>

#include "machine/clock.h"
#include "machine/clock_internal.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "machine/stop.h"
#include "machine/vga_internal.h"
#include "machine/video_memory.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace machine {
namespace {

// Transfers charged at once by the block moves: few enough that events land
// within a few microseconds of their time.
constexpr uint32_t kChunk = 64;
// Transfers charged in one go at most, so that the unit count of a charge
// stays well inside 32 bits.
constexpr uint32_t kMaxRun = 1u << 24;
// Bytes of the pattern a fill stores from: a multiple of every unit.
constexpr uint32_t kPatternBytes = 256;

Cost UnitCost(uint32_t unit) {
  if (unit == 4) return Cost::kVideoDword;
  if (unit == 2) return Cost::kVideoWord;
  return Cost::kVideoByte;
}

// How many of the next left transfers (of transfer_ns each) can be charged
// at once: whole chunks whose poll points all come before work, the time of
// the clock's next work, or all that are left when even the last one does.
uint32_t QuietTransfers(int64_t work, int64_t transfer_ns, uint32_t left) {
  const int64_t now = NowNs();
  if (work <= now || StopSignal() != 0) return 0;  // a stop is taken at the next poll point
  if (work == INT64_MAX || transfer_ns <= 0) return left;
  const int64_t before = (work - now - 1) / transfer_ns;  // transfers ending before work
  if (before >= int64_t(left)) return left;
  return uint32_t(before) / kChunk * kChunk;
}

// Charges the count transfers of one block move, of units cost units each,
// kChunk at a time or in quiet runs, and calls store(first, n) for each part
// after its charge. work is the time of the clock's next work; it changes
// only where a poll point runs, so it is carried from one block to the next
// of a multi-block move.
template <typename StoreFn>
void Transfer(int64_t& work, Cost cost, uint32_t units, uint32_t count, StoreFn store) {
  const int64_t transfer_ns = CostNs(cost) * int64_t(units);
  for (uint32_t first = 0; first < count;) {
    const uint32_t left = count - first;
    uint32_t n = std::min(QuietTransfers(work, transfer_ns, left), kMaxRun);
    if (n > 0) {
      AdvanceTo(NowNs() + transfer_ns * n);  // its poll would find nothing to do
    } else {
      n = std::min(left, kChunk);
      Charge(cost, units * n);
      work = NextPollWorkNs();
    }
    NoteActivity();
    store(first, n);
    first += n;
  }
}

bool g_masked_stores_allowed = true;

// Sixteen lanes of four bytes: each an aligned group of four chain-4
// addresses, which is one address in each plane.
typedef uint32_t Lanes __attribute__((vector_size(64)));
static_assert(std::endian::native == std::endian::little, "lane byte k is address 4i + k");

// The processor can store single bytes of a vector under a mask (x86-64 with
// AVX-512BW, found at run time).
#if defined(__x86_64__)
#define VGA_HOST_CLONES __attribute__((target_clones("avx2", "default")))
__attribute__((target("avx512f,avx512bw"))) void StoreChain4Masked(VgaState& v, uint32_t o,
                                                                   const uint8_t* bytes,
                                                                   uint32_t n) {
  constexpr __mmask64 kLow = 0x1111111111111111ull;  // byte 0 of each lane
  for (uint32_t i = 0; i < n; i += sizeof(Lanes), o += sizeof(Lanes)) {
    Lanes group;
    std::memcpy(&group, bytes + i, sizeof group);
    for (uint32_t p = 0; p < 4; ++p) {
      _mm512_mask_storeu_epi8(&v.planes[p][o], kLow, __m512i(group >> (8 * p)));
    }
  }
}
bool HostHasMaskedStores() {
  static const bool has = __builtin_cpu_supports("avx512bw");
  return has && g_masked_stores_allowed;
}
#else
#define VGA_HOST_CLONES
void StoreChain4Masked(VgaState&, uint32_t, const uint8_t*, uint32_t) {}
bool HostHasMaskedStores() {
  return false;
}
#endif

// Without masked stores: plane p's lanes are loaded, byte 0 of each replaced,
// and stored back, one plane after the other over a block (the planes lie
// 64 KiB apart, and stores to one between loads from another at the same low
// address bits would stall).
VGA_HOST_CLONES void StoreChain4Merged(VgaState& v, uint32_t o, const uint8_t* bytes, uint32_t n) {
  constexpr uint32_t kBlock = 256;
  const Lanes low = Lanes{} + 0xFF;
  while (n > 0) {
    const uint32_t block = std::min(n, kBlock);
    for (uint32_t p = 0; p < 4; ++p) {
      uint8_t* plane = &v.planes[p][o];
      for (uint32_t i = 0; i < block; i += sizeof(Lanes)) {
        Lanes group, kept;
        std::memcpy(&group, bytes + i, sizeof group);
        std::memcpy(&kept, plane + i, sizeof kept);
        kept = (kept & ~low) | ((group >> (8 * p)) & low);
        std::memcpy(plane + i, &kept, sizeof kept);
      }
    }
    n -= block;
    o += block;
    bytes += block;
  }
}

// Whole groups of 64 bytes (n a multiple of 64) into the four planes at o (a
// multiple of 4): plane p takes byte p of each group of four into the
// group's address and keeps the three bytes after it (chain-4 does not reach
// them, the unchained layout does).
void StoreChain4Groups(VgaState& v, uint32_t o, const uint8_t* bytes, uint32_t n) {
  if (HostHasMaskedStores()) {
    StoreChain4Masked(v, o, bytes, n);
  } else {
    StoreChain4Merged(v, o, bytes, n);
  }
}

// Chain-4, plain writes, all planes enabled: byte o goes to plane o mod 4 at
// o with its low two bits cleared.
void StoreChain4(VgaState& v, uint32_t o, const uint8_t* bytes, uint32_t n) {
  for (; n > 0 && (o & 3) != 0; --n, ++o, ++bytes) v.planes[o & 3][o & ~3u] = *bytes;
  const uint32_t groups = n & ~uint32_t(sizeof(Lanes) - 1);
  StoreChain4Groups(v, o, bytes, groups);
  o += groups;
  bytes += groups;
  n -= groups;
  for (; n > 0; --n, ++o, ++bytes) v.planes[o & 3][o & ~3u] = *bytes;
}

// Stores n bytes at the plane offset o (no wrap) the direct way; false when
// the registers ask for the full write path.
bool StoreDirect(VgaState& v, uint32_t o, const uint8_t* bytes, uint32_t n) {
  const uint8_t map_mask = v.seq[0x02] & 0x0F;
  const uint8_t mem_mode = v.seq[0x04];
  if (mem_mode & 0x08) {
    if (map_mask != 0x0F || !VgaPlainWrites(v)) return false;
    StoreChain4(v, o, bytes, n);
    return true;
  }
  if (!(mem_mode & 0x04)) return false;  // odd/even
  const bool plain = VgaPlainWrites(v);
  if (!plain && !VgaLatchWrites(v)) return false;
  for (int p = 0; p < 4; ++p) {
    if (!((map_mask >> p) & 1)) continue;
    if (plain) {
      std::memcpy(&v.planes[p][o], bytes, n);
    } else {
      std::memset(&v.planes[p][o], v.latch[p], n);
    }
  }
  return true;
}

// The plane offset of n bytes at linear when all of them lie in the host
// window without the offset wrapping; -1 otherwise.
int32_t DirectOffset(const VgaState& v, uint32_t linear, uint32_t n) {
  const VgaWindow w = VgaHostWindow(v);
  if (linear < w.base || linear + n > w.base + w.size) return -1;
  const uint32_t o = (linear - w.base) & 0xFFFF;
  return o + n <= 0x10000 ? int32_t(o) : -1;
}

void WriteBytes(uint32_t linear, const uint8_t* bytes, uint32_t n) {
  VgaState& v = Vga();
  const int32_t o = DirectOffset(v, linear, n);
  if (o >= 0 && StoreDirect(v, uint32_t(o), bytes, n)) return;
  for (uint32_t i = 0; i < n; ++i) VgaCpuWrite(linear + i, bytes[i]);
}

// Bytes from seg:off upwards, the offset wrapping within the segment.
void WriteRun(uint16_t seg, uint16_t off, const uint8_t* bytes, uint32_t n) {
  while (n > 0) {
    const uint32_t part = std::min(n, 0x10000u - off);  // bytes before the offset wraps
    WriteBytes(Linear(FarPtr{seg, off}), bytes, part);
    off = uint16_t(off + part);
    bytes += part;
    n -= part;
  }
}

// A latch copy in the unchained layout: every read loads the four latches
// and every write stores them to the enabled planes, so the move is a copy
// of each enabled plane; the latches end with the last byte read. Ascending
// byte order gives the same result as a copy only when the destination does
// not start inside the source.
bool MoveDirect(VgaState& v, uint16_t seg, uint16_t dst_off, uint16_t src_off, uint32_t n) {
  if ((v.seq[0x04] & 0x0C) != 0x04 || !VgaLatchWrites(v)) return false;
  if (dst_off > src_off && dst_off < src_off + n) return false;
  if (uint32_t(src_off) + n > 0x10000 || uint32_t(dst_off) + n > 0x10000) return false;
  const int32_t s = DirectOffset(v, Linear(FarPtr{seg, src_off}), n);
  const int32_t d = DirectOffset(v, Linear(FarPtr{seg, dst_off}), n);
  if (s < 0 || d < 0) return false;
  const uint8_t map_mask = v.seq[0x02] & 0x0F;
  for (int p = 0; p < 4; ++p) {
    if ((map_mask >> p) & 1) std::memmove(&v.planes[p][d], &v.planes[p][s], n);
    v.latch[p] = v.planes[p][s + int32_t(n) - 1];
  }
  return true;
}

void MoveBytes(uint16_t seg, uint16_t dst_off, uint16_t src_off, uint32_t n) {
  if (n == 0 || MoveDirect(Vga(), seg, dst_off, src_off, n)) return;
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t value = VgaCpuRead(Linear(FarPtr{seg, src_off++}));
    VgaCpuWrite(Linear(FarPtr{seg, dst_off++}), value);
  }
}

}  // namespace

void VgaAllowMaskedStores(bool allow) {
  g_masked_stores_allowed = allow;
}

void VideoCopyIn(uint16_t seg, uint16_t off, const uint8_t* src, uint32_t count, uint32_t unit) {
  VideoCopyInRows(seg, off, 0, src, 0, 1, count, unit);
}

void VideoCopyInRows(uint16_t seg, uint16_t off, uint16_t dst_pitch, const uint8_t* src,
                     size_t src_pitch, uint32_t rows, uint32_t count, uint32_t unit) {
  int64_t work = NextPollWorkNs();
  for (uint32_t r = 0; r < rows; ++r) {
    const uint16_t row_off = uint16_t(off + r * dst_pitch);
    const uint8_t* row = src + size_t(r) * src_pitch;
    Transfer(work, UnitCost(unit), 1, count, [&](uint32_t first, uint32_t n) {
      WriteRun(seg, uint16_t(row_off + first * unit), row + size_t(first) * unit, n * unit);
    });
  }
}

void VideoFill(uint16_t seg, uint16_t off, uint32_t value, uint32_t count, uint32_t unit) {
  uint8_t pattern[kPatternBytes];
  for (uint32_t i = 0; i < kPatternBytes; ++i) pattern[i] = uint8_t(value >> (8 * (i % unit)));
  int64_t work = NextPollWorkNs();
  Transfer(work, UnitCost(unit), 1, count, [&](uint32_t first, uint32_t n) {
    uint16_t o = uint16_t(off + first * unit);
    for (uint32_t bytes = n * unit; bytes > 0;) {
      const uint32_t part = std::min(bytes, kPatternBytes);
      WriteRun(seg, o, pattern, part);
      o = uint16_t(o + part);
      bytes -= part;
    }
  });
}

void VideoMoveWithin(uint16_t seg, uint16_t dst_off, uint16_t src_off, uint32_t count) {
  int64_t work = NextPollWorkNs();
  // A read and a write each.
  Transfer(work, Cost::kVideoByte, 2, count, [&](uint32_t first, uint32_t n) {
    MoveBytes(seg, uint16_t(dst_off + first), uint16_t(src_off + first), n);
  });
}

}  // namespace machine
