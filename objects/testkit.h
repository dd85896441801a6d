// Helpers for the OBJECTS tests and benchmarks: a booted deterministic
// machine with the heap where the program would have it, scratch directories
// with data files, and runs of the OBJECTS executable as a child process.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "machine/config.h"

namespace objects_test {

// A fresh deterministic headless machine (cfg's other fields as given), the
// heap of a program loaded with the default free memory, and the current
// directory set to dir (the data directory when empty).
void BootMachine(machine::Config cfg, const std::string& dir = "");
machine::Config TestConfig(uint16_t song_order = 0, uint16_t song_row = 0);
// Writes the music bytes as the player would (the song of the machine keeps
// them up to date from then on as well).
void SetMusicBytes(uint16_t order, uint16_t row);

// A scratch directory, removed with its files by the destructor.
struct ScratchDir {
  std::string path;
  ScratchDir();
  ~ScratchDir();
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  // Copies every data file except those named in skip (upper-case match).
  void CopyData(const std::vector<std::string>& skip = {}) const;
};

std::vector<uint8_t> ReadFile(const std::string& path);

struct ProgramRun {
  int exit_code = -1;
  std::string out, err;
};
// Runs the OBJECTS executable in dir with the given VPC_ variables (and
// OBJECTS_LOG_PARTS=1 unless env sets it) in an environment of its own.
ProgramRun RunObjects(const std::string& dir, const std::map<std::string, std::string>& env);

std::string DataDir();

// A whole run of a program executable in dir on a deterministic headless
// machine kept in dir/machine, the song from song_start (ORDER:ROW) at the
// given speed factor, the frame trace in dir/trace.txt. Afterwards the test
// process is attached to that machine, so the state the program left can be
// checked.
struct MachineRun {
  int exit_code = -1;
  std::string out, err;
  std::vector<std::string> trace;
};
MachineRun RunOnMachine(const std::string& exe, const std::string& dir,
                        const std::string& song_start, int factor,
                        const std::vector<std::string>& extra_env = {});

}  // namespace objects_test
