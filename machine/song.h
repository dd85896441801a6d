// The stand-in for the outside music player: a song of orders of 64 rows,
// played at a tempo and speed from a start position, with a speed factor for
// fast test runs. As virtual time passes it writes the order byte at
// 0040:00F0 and the row byte at 0040:00F2; nothing else writes them.
#pragma once
#include <cstdint>

namespace machine {

// The tempo, speed and speed factor a song can have (what VPC_TEMPO,
// VPC_SPEED and VPC_SONG_FACTOR accept).
constexpr uint16_t kMinTempo = 32, kMaxTempo = 255;
constexpr uint16_t kMinSpeed = 1, kMaxSpeed = 31;
constexpr uint32_t kMaxFactorMilli = 1'000'000'000;

struct SongState {
  int64_t start_ns;  // virtual time at which the song was at start_order:start_row
  uint16_t start_order;
  uint16_t start_row;
  uint16_t tempo_bpm;      // 125 by default
  uint16_t speed;          // ticks per row, 6 by default
  uint32_t factor_milli;   // speed factor * 1000
  uint64_t rows_done;      // rows played since start (for the next change time)
  int64_t next_change_ns;  // SongRowTimeNs(rows_done + 1)
};

struct MusicPosition {
  uint16_t order;
  uint16_t row;
};

// The position at the current virtual time (also what the bytes hold).
MusicPosition SongPosition();
int64_t SongNextChangeNs();
void SongRunDue();

// Song rows: 64 a pattern, 256 orders, then the order wraps to 0.
constexpr uint32_t kRowsPerOrder = 64;
constexpr uint32_t kSongRows = 256 * kRowsPerOrder;

// Virtual time at which the song has played rows rows since its start
// (INT64_MAX when that is beyond the clock's range); the first form for the
// machine's song, the second for any song state with a non-zero tempo and
// factor.
int64_t SongRowTimeNs(uint64_t rows);
int64_t SongRowTimeNs(const SongState& s, uint64_t rows);
// The first row count, at or after the rows played so far, at which the
// song stands at order:row.
uint64_t SongRowsAt(uint16_t order, uint16_t row);
// Sets the song to its start at the current time and writes the bytes.
void SongStart(uint16_t order, uint16_t row, uint16_t tempo_bpm, uint16_t speed,
               uint32_t factor_milli);

}  // namespace machine
