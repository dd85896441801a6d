/*
 * Boots a private machine with a chosen start position, tempo, speed and factor, moves virtual
 * time with WaitNs, and compares the order and row bytes in BIOS data memory with positions worked
 * out by hand. Expected times are counted from virtual time 0, so they hold only while the song
 * starts there. BootSong must come first in a test, since it sets the song that Bytes and
 * SongPosition then read.
 */
#include "machine/song.h"

#include <gtest/gtest.h>

#include <string>

#include "machine/core_testing.h"
#include "machine/memory.h"

namespace machine {
namespace {

// Reads what a program on the machine would see, not the computed position, so a row change that
// fails to write the bytes shows up.
MusicPosition Bytes() {
  return MusicPosition{*HostPtr(FarPtr{kBiosDataSeg, kMusicOrderOfs}),
                       *HostPtr(FarPtr{kBiosDataSeg, kMusicRowOfs})};
}

void BootSong(uint16_t order, uint16_t row, uint16_t tempo, uint16_t speed, uint32_t milli) {
  Config cfg = testing::DeterministicConfig();
  cfg.song_order = order, cfg.song_row = row;
  cfg.tempo_bpm = tempo, cfg.speed = speed, cfg.song_factor_milli = milli;
  BootForTest(cfg);
}

struct RowCase {
  uint16_t tempo, speed;
  uint32_t factor_milli;
  // 2.5e12 * speed / (tempo * factor_milli): for 125, 6 and 1000 that is 15e12 / 125000 =
  // 120,000,000 ns.
  int64_t row_ns;
};

class RowDuration : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowDuration, RowsChangeAtTheirExactTimes) {
  const RowCase c = GetParam();
  BootSong(0, 0, c.tempo, c.speed, c.factor_milli);
  for (uint16_t k = 1; k <= 3; ++k) {
    // Subtracting NowNs() aims at an absolute time, 1 ns before row k is due, so time already
    // spent is not added to the next wait.
    WaitNs(c.row_ns * k - 1 - NowNs());
    EXPECT_EQ(Bytes().row, k - 1);
    WaitNs(1);
    EXPECT_EQ(Bytes().row, k);
    EXPECT_EQ(SongPosition().row, k);
  }
}

INSTANTIATE_TEST_SUITE_P(Tempi, RowDuration,
                         ::testing::Values(RowCase{125, 6, 1000, 120'000'000},  // 8 1/3 rows/s
                                           RowCase{150, 6, 1000, 100'000'000},
                                           RowCase{125, 3, 1000, 60'000'000},
                                           RowCase{125, 6, 2000, 60'000'000},
                                           RowCase{125, 6, 500, 240'000'000},
                                           RowCase{32, 31, 1000, 2'421'875'000}),
                         [](const ::testing::TestParamInfo<RowCase>& i) {
                           // Tempo, speed and factor, e.g. "125bpm_speed6_x2000" (thousandths).
                           return std::to_string(i.param.tempo) + "bpm_speed" +
                                  std::to_string(i.param.speed) + "_x" +
                                  std::to_string(i.param.factor_milli);
                         });

TEST(Song, BytesHoldTheStartAtBoot) {
  BootSong(35, 16, 125, 6, 1000);
  EXPECT_EQ(Bytes().order, 35);
  EXPECT_EQ(Bytes().row, 16);
}

TEST(Song, OrderFollowsSixtyFourRowsAndWrapsAt256) {
  // One row after 254:63 is 255:0; 64 more reach row 16384 of the song, which wraps to 0:0.
  BootSong(254, 63, 125, 6, 1000);
  WaitNs(120'000'000);
  EXPECT_EQ(Bytes().order, 255);
  EXPECT_EQ(Bytes().row, 0);
  WaitNs(64 * 120'000'000LL);
  EXPECT_EQ(Bytes().order, 0);
  EXPECT_EQ(Bytes().row, 0);
}

TEST(Song, NoDriftOverAnHour) {
  // A third of a row per factor: 125 BPM at factor 3 is 25 rows a second.
  BootSong(0, 0, 125, 6, 3000);
  WaitNs(3'600'000'000'000);
  // 90000 rows are five whole songs of 16384 and 8080 rows more, which is order 126, row 16.
  const uint32_t rows = 90000 % kSongRows;
  EXPECT_EQ(Bytes().order, rows / 64);
  EXPECT_EQ(Bytes().row, rows % 64);
  // Row 90001 is due 40 ms after the hour to the nanosecond, so an error carried from row to row
  // would show here.
  EXPECT_EQ(SongNextChangeNs(), 3'600'000'000'000 + 40'000'000);
}

TEST(Song, RowsAtFindsTheNextTimeAPositionComes) {
  BootSong(10, 5, 125, 6, 1000);
  EXPECT_EQ(SongRowsAt(10, 5), 0u);
  // 11:00 is song row 704 and the start 10:05 is row 645, 59 rows earlier.
  EXPECT_EQ(SongRowsAt(11, 0), 59u);
  EXPECT_EQ(SongRowsAt(10, 4), uint64_t(kSongRows - 1));  // passed: after the wrap
}

}  // namespace
}  // namespace machine
