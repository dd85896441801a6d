/*
 * Turns a song start given to the show into a catch-up position, and reports on standard error how
 * far the unseen playing has come. The settings are rewritten first and the resulting
 * configuration is checked against the show's end. After that, one progress record is shared by
 * the start, show and end calls, which must come in that order. Progress is not passed in: each
 * call reads the song position from the machine's BIOS data area. Once the target is reached or
 * the run is ended, the record stops being pending and further show or end calls do nothing.
 */
#include "pc/catchup.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "machine/config_parse.h"
#include "machine/memory.h"
#include "machine/song.h"
#include "machine/state.h"

namespace pc {
namespace {

// The equals sign is part of both prefixes, so a variable with a longer name does not match, and
// what follows the prefix is exactly the value.
constexpr std::string_view kSongStart = "VPC_SONG_START=";
constexpr std::string_view kCatchUp = "VPC_CATCH_UP_TO=";

struct Progress {
  bool pending = false;
  bool tty = false;
  uint32_t target = 0;  // rows from 0:0
  std::string name;     // "40:0"
  int shown = -1;       // percentage on the line, -1 before the first
  size_t width = 0;     // characters on the line
  std::chrono::steady_clock::time_point start;
};
// Plain data without a lock, so the functions that use it belong on one thread.
Progress g_progress;

std::string PositionName(uint32_t rows) {
  return std::to_string(rows / machine::kRowsPerOrder) + ":" +
         std::to_string(rows % machine::kRowsPerOrder);
}

// The song position from the bytes the music player writes, order first: a
// row change between the two reads can only make it look earlier.
uint32_t SongRow() {
  uint8_t* order =
      machine::HostPtr(machine::FarPtr{machine::kBiosDataSeg, machine::kMusicOrderOfs});
  uint8_t* row = machine::HostPtr(machine::FarPtr{machine::kBiosDataSeg, machine::kMusicRowOfs});
  // The acquire order keeps the row from being read ahead of the order. If the song steps from the
  // last row of order 5 to 6:0 in between, the result is 5:0, which is early; the other way round
  // it could be the last row of order 6, and the catch-up would end too soon.
  const uint32_t o = std::atomic_ref<uint8_t>(*order).load(std::memory_order_acquire);
  const uint32_t r = std::atomic_ref<uint8_t>(*row).load(std::memory_order_acquire);
  return o * machine::kRowsPerOrder + r;
}

// Rewrites the terminal line (padding over a longer one before it).
void Rewrite(const std::string& text, bool end) {
  std::string line = "\r" + text;
  if (text.size() < g_progress.width) line.append(g_progress.width - text.size(), ' ');
  // Keeps the length without the padding, since the blanks need no covering next time.
  g_progress.width = text.size();
  if (end) line += "\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void Say(const std::string& text) {
  // A percentage of 0 or more means a line is still open on the terminal, so the message replaces
  // it and closes it with a newline.
  if (g_progress.tty && g_progress.shown >= 0) {
    Rewrite(text, true);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
  }
}

}  // namespace

void MoveSongStartToCatchUp(std::vector<std::string>& env) {
  std::string value;
  for (const std::string& s : env) {
    // Each match overwrites the one before, so an empty last setting also counts and leaves the
    // list unchanged.
    if (s.starts_with(kSongStart)) value = s.substr(kSongStart.size());
  }
  uint16_t order = 0, row = 0;
  // ParsePosition returns an error text, so an empty result means the position is valid.
  if (value.empty() || !machine::ParsePosition(value, true, order, row).empty()) return;
  if (order == 0 && row == 0) return;
  std::erase_if(env, [](const std::string& s) {
    return s.starts_with(kSongStart) || s.starts_with(kCatchUp);
  });
  // Said explicitly, so that it also replaces an inherited one where the
  // settings are applied on top of an environment (the front end's own).
  env.push_back(std::string(kSongStart) + "0:0");
  env.push_back(std::string(kCatchUp) + value);
}

std::string CheckShowCatchUp(const machine::Config& cfg) {
  // Comparing the order is enough: any row of the end order is already at or past the end.
  if (!cfg.catch_up || cfg.catch_up_order < kShowEndOrder) return "";
  return "the show ends at " + std::to_string(kShowEndOrder) + ":0; a song start for show (" +
         std::to_string(cfg.catch_up_order) + ":" + std::to_string(cfg.catch_up_row) +
         ") must be before it (run starts programs at any position)";
}

void StartCatchUpProgress(const machine::Config& cfg) {
  g_progress = Progress{};
  g_progress.target = uint32_t(cfg.catch_up_order) * machine::kRowsPerOrder + cfg.catch_up_row;
  // Pending implies a target above zero, which the percentage's division relies on.
  g_progress.pending = cfg.catch_up && SongRow() < g_progress.target;
  if (!g_progress.pending) return;
  g_progress.tty = isatty(STDERR_FILENO) == 1;
  g_progress.name = PositionName(g_progress.target);
  g_progress.start = std::chrono::steady_clock::now();
  if (!g_progress.tty) {
    std::fprintf(stderr, "pc: catching up to %s (playing the show from 0:0 unseen)\n",
                 g_progress.name.c_str());
  }
}

bool CatchUpPending() {
  return g_progress.pending;
}

void ShowCatchUpProgress() {
  if (!g_progress.pending) return;
  const uint32_t now = SongRow();
  // Checked before the terminal test, so a log file gets the closing message too.
  if (now >= g_progress.target) {
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - g_progress.start;
    char line[96];
    std::snprintf(line, sizeof line, "pc: caught up to %s in %.1f s", g_progress.name.c_str(),
                  took.count());
    Say(line);
    g_progress.pending = false;
    return;
  }
  if (!g_progress.tty) return;
  // Rounds down and stays at 0 to 99, because the target itself was handled above. The product is
  // 64 bits wide so that it cannot overflow.
  const int percent = int(uint64_t(now) * 100 / g_progress.target);
  // Writes only when the number changes, so frequent calls do not flood the terminal.
  if (percent == g_progress.shown) return;
  Rewrite("pc: catching up to " + g_progress.name + " ... " + std::to_string(percent) + "%", false);
  g_progress.shown = percent;
}

void EndCatchUpProgress() {
  if (!g_progress.pending) return;
  Say("pc: the catch-up stopped at " + PositionName(SongRow()) + ", before " + g_progress.name);
  g_progress.pending = false;
}

}  // namespace pc
