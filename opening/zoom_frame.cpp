// The zoom's hot path. The column mapping is the same for every row, so it
// is worked out once per call, as a table of source columns and from it the
// runs of destination columns that read consecutive source columns (a lone
// first column and ten runs of 31 or 32). Each row then costs one 16-bit
// multiplication for its base and a block copy per run. The screen gets each
// destination row as 160 ascending word transfers, the same bus traffic as
// storing every pixel pair into video memory right after the buffer.
#include "opening/zoom_frame.h"

#include <algorithm>
#include <cstring>

#include "machine/memory.h"
#include "machine/video_memory.h"

namespace {

constexpr uint16_t kScreenSeg = 0xA000;
constexpr uint16_t kWidth = 320;
constexpr uint16_t kHeight = 200;
constexpr int16_t kMaxShift = 5;

// The integer part of a 16.16 position whose integer part starts at start:
// the fraction lives in the low word and carries into the high one.
uint16_t IntegerPart(uint32_t pos) {
  return uint16_t(pos >> 16);
}

// Departure: a shift outside -5..5 would move the window past the frame's
// edges and read outside the source buffer; it is clamped to the nearest
// edge instead (the zoom part never passes one).
uint32_t StartPosition(int16_t shift) {
  const int16_t clamped = std::clamp<int16_t>(shift, -kMaxShift, kMaxShift);
  return uint32_t(uint16_t(clamped + kMaxShift)) << 16;
}

// Destination columns first .. first + length - 1 read the source columns
// from column onwards.
struct Run {
  uint16_t first, length, column;
};

// Splits the column table into runs of consecutive source columns; returns
// their number.
uint16_t ColumnRuns(const uint16_t (&column)[kWidth], Run (&runs)[kWidth]) {
  uint16_t n = 0;
  for (uint16_t x = 0; x < kWidth; ++x) {
    if (n > 0 && column[x] == uint16_t(runs[n - 1].column + runs[n - 1].length)) {
      ++runs[n - 1].length;
    } else {
      runs[n++] = Run{x, 1, column[x]};
    }
  }
  return n;
}

// A run of up to 32 columns: two copies of 16 that overlap as needed, or
// byte by byte when it is shorter than that.
inline void CopyRun(uint8_t* out, const uint8_t* row, const Run& run) {
  uint8_t* to = out + run.first;
  const uint8_t* from = row + run.column;
  const uint16_t n = run.length;
  if (n == 32) {
    std::memcpy(to, from, 32);
  } else if (n >= 16 && n < 32) {
    std::memcpy(to, from, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else {
    for (uint16_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// On x86-64 the gather is also built for wider vectors, chosen at run time:
// a run of 32 is then a single copy.
#if defined(__x86_64__)
#define ZOOM_HOST_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZOOM_HOST_CLONES
#endif

// The 200 destination rows into the buffer at dst.
ZOOM_HOST_CLONES void GatherRows(uint8_t* dst, const uint8_t* src, const Run* runs,
                                 uint16_t run_count, int16_t shift_y) {
  uint32_t row_pos = StartPosition(shift_y);
  for (uint16_t y = 0; y < kHeight; ++y) {
    // With the shifts in range the last source byte of a row is at most
    // 320*199 + 319 = 63999: no run crosses the end of the segment.
    const uint16_t row_base = uint16_t(uint32_t(kWidth) * IntegerPart(row_pos));
    uint8_t* out = dst + uint32_t(kWidth) * y;
    for (uint16_t r = 0; r < run_count; ++r) CopyRun(out, src + row_base, runs[r]);
    row_pos += kZoomRowStep;
  }
}

}  // namespace

void ZoomFrame(uint16_t src_seg, uint16_t dst_seg, int16_t shift_x, int16_t shift_y) {
  const uint8_t* src = machine::SegBase(src_seg);
  uint8_t* dst = machine::SegBase(dst_seg);

  uint16_t column[kWidth];
  uint32_t col_pos = StartPosition(shift_x);
  for (uint16_t x = 0; x < kWidth; ++x) {
    column[x] = IntegerPart(col_pos);
    col_pos += kZoomColStep;
  }
  Run runs[kWidth];
  const uint16_t run_count = ColumnRuns(column, runs);
  GatherRows(dst, src, runs, run_count, shift_y);
  // Nothing sees the buffer while the call runs, so it is filled first and
  // the screen follows row by row (the stores to it have settled by then).
  machine::VideoCopyInRows(kScreenSeg, 0, kWidth, dst, kWidth, kHeight, kWidth / 2, 2);
}
