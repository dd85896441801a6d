// Machine configuration, read once from environment variables that all
// begin with VPC_ (listed in the README). Child programs inherit them. A bad
// value stops the process before anything runs, with one line naming the
// variable and the accepted form.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/clock.h"

namespace machine {

enum class DisplayKind : uint8_t { kAuto, kNone, kWindow, kShared };
enum class ScaleKind : uint8_t { kAspect, kInteger };

// A moment given either as virtual seconds ("2.5s") or as a music position
// ("35:0", order and row).
struct Moment {
  bool is_position = false;
  int64_t time_ns = 0;
  uint16_t order = 0;
  uint16_t row = 0;
};

struct ScheduledKey {
  Moment at;
  uint8_t scan_code;
};

struct Config {
  ClockMode clock = ClockMode::kRealTime;      // VPC_CLOCK
  uint16_t song_order = 0, song_row = 0;       // VPC_SONG_START
  bool catch_up = false;                       // VPC_CATCH_UP_TO given
  uint16_t catch_up_order = 0;                 // VPC_CATCH_UP_TO
  uint16_t catch_up_row = 0;                   // VPC_CATCH_UP_TO
  uint16_t tempo_bpm = 125;                    // VPC_TEMPO
  uint16_t speed = 6;                          // VPC_SPEED
  uint32_t song_factor_milli = 1000;           // VPC_SONG_FACTOR
  DisplayKind display = DisplayKind::kAuto;    // VPC_DISPLAY
  ScaleKind scale = ScaleKind::kAspect;        // VPC_SCALE
  bool fullscreen = false;                     // VPC_FULLSCREEN
  std::string trace_path;                      // VPC_TRACE
  std::string snap_dir = ".";                  // VPC_SNAP_DIR
  std::vector<Moment> snap_at;                 // VPC_SNAP_AT
  uint32_t snap_every = 0;                     // VPC_SNAP_EVERY
  std::vector<ScheduledKey> keys;              // VPC_KEYS
  std::string machine_file;                    // VPC_MACHINE
  uint32_t mem_free_bytes = 565248;            // VPC_MEM_FREE
  int64_t cost_ns[size_t(Cost::kCount)] = {};  // VPC_COST_<NAME>; <0 = default
  bool cost_set[size_t(Cost::kCount)] = {};
};

// Parses the environment (once); on a bad value prints the line and exits
// with code 2.
const Config& GetConfig();
// For tests: parse a given environment (NAME=VALUE strings) into cfg.
// Returns an empty string on success or the error line.
std::string ParseConfig(const std::vector<std::string>& env, Config& cfg);
// For tests: makes cfg the configuration GetConfig returns from now on.
void SetConfigForTest(const Config& cfg);

}  // namespace machine
