/*
 * Checks the two steps that come before any program runs: rewriting the settings list, and
 * refusing a catch-up position at or past the show's end.
 */
#include "pc/catchup.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

TEST(CatchUp, ShowTurnsTheLastValidSongStartIntoTheCatchUpPosition) {
  using Env = std::vector<std::string>;
  // The lists are compared in order: other settings keep their places, the new pair goes at the
  // end, and the position stays as written, "40" and not "40:0".
  const Env moved = {"HOME=/root", "VPC_SONG_START=0:0", "VPC_CATCH_UP_TO=40"};
  struct Case {
    Env in, out;
  } cases[] = {
      {{"HOME=/root", "VPC_SONG_START=40"}, moved},
      {{"VPC_SONG_START=40", "HOME=/root", "VPC_CATCH_UP_TO=12:0"}, moved},  // inherited ones go
      {{"HOME=/root", "VPC_SONG_START=3", "VPC_SONG_START=40"}, moved},      // the last wins
      {{"VPC_SONG_START=40", "VPC_SONG_START=0"}, {"VPC_SONG_START=40", "VPC_SONG_START=0"}},
      {{"VPC_SONG_START=0:0"}, {"VPC_SONG_START=0:0"}},
      {{"VPC_SONG_START=30:99"}, {"VPC_SONG_START=30:99"}},  // left for the parser to name
      {{"VPC_CATCH_UP_TO=5"}, {"VPC_CATCH_UP_TO=5"}},
  };
  for (Case& c : cases) {
    Env env = c.in;
    MoveSongStartToCatchUp(env);
    EXPECT_EQ(env, c.out) << c.in.front();
  }
}

TEST(CatchUp, TheShowCatchesUpOnlyToBeforeItsEnd) {
  machine::Config cfg;
  EXPECT_EQ(CheckShowCatchUp(cfg), "");
  cfg.catch_up = true;
  cfg.catch_up_order = kShowEndOrder - 1;
  // 81:63 is still accepted, while 82:0 is the first position refused.
  cfg.catch_up_row = 63;
  EXPECT_EQ(CheckShowCatchUp(cfg), "");
  cfg.catch_up_order = kShowEndOrder;
  cfg.catch_up_row = 0;
  EXPECT_NE(CheckShowCatchUp(cfg), "");
}

}  // namespace
}  // namespace pc
