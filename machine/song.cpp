// The music-position stand-in: rows at a fixed rate from a start position,
// each row's time computed from the start so that no error accumulates.
#include "machine/song.h"

#include <climits>

#include "machine/clock.h"
#include "machine/int128.h"
#include "machine/memory.h"
#include "machine/state.h"

namespace machine {
namespace {

// A row lasts speed ticks of 2.5 / tempo seconds (the tracker's tick rate
// is tempo * 2 / 5 Hz), shortened by the speed factor; factor_milli is the
// factor in thousandths.
constexpr int64_t kRowNumerator = 2'500'000'000'000;  // 2.5 s in ns, times 1000

SongState& Song() {
  return State().song;
}

uint32_t StartRow() {
  return uint32_t(Song().start_order) * kRowsPerOrder + Song().start_row;
}

MusicPosition PositionAfter(uint64_t rows) {
  const uint32_t at = uint32_t((StartRow() + rows) % kSongRows);
  return MusicPosition{uint16_t(at / kRowsPerOrder), uint16_t(at % kRowsPerOrder)};
}

void WriteBytes() {
  const MusicPosition p = SongPosition();
  *HostPtr(FarPtr{kBiosDataSeg, kMusicOrderOfs}) = uint8_t(p.order);
  *HostPtr(FarPtr{kBiosDataSeg, kMusicRowOfs}) = uint8_t(p.row);
}

}  // namespace

int64_t SongRowTimeNs(uint64_t rows) {
  return SongRowTimeNs(Song(), rows);
}

int64_t SongRowTimeNs(const SongState& s, uint64_t rows) {
  const Int128 num = Int128(rows) * s.speed * kRowNumerator;
  const Int128 den = Int128(s.tempo_bpm) * s.factor_milli;
  const Int128 t = s.start_ns + num / den;
  return t > INT64_MAX ? INT64_MAX : int64_t(t);
}

MusicPosition SongPosition() {
  return PositionAfter(Song().rows_done);
}

int64_t SongNextChangeNs() {
  return Song().next_change_ns;
}

void SongRunDue() {
  SongState& s = Song();
  if (s.next_change_ns > NowNs()) return;
  ++s.rows_done;
  s.next_change_ns = SongRowTimeNs(s.rows_done + 1);
  WriteBytes();
}

uint64_t SongRowsAt(uint16_t order, uint16_t row) {
  const uint32_t target = (uint32_t(order) * kRowsPerOrder + row) % kSongRows;
  const uint32_t now = uint32_t((StartRow() + Song().rows_done) % kSongRows);
  return Song().rows_done + (target + kSongRows - now) % kSongRows;
}

void SongStart(uint16_t order, uint16_t row, uint16_t tempo_bpm, uint16_t speed,
               uint32_t factor_milli) {
  SongState& s = Song();
  s.start_ns = NowNs();
  s.start_order = order;
  s.start_row = row;
  s.tempo_bpm = tempo_bpm;
  s.speed = speed;
  s.factor_milli = factor_milli;
  s.rows_done = 0;
  s.next_change_ns = SongRowTimeNs(1);
  WriteBytes();
}

}  // namespace machine
