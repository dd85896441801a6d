// Test helpers for the machine core: a deterministic machine and a record of
// the timer ticks a test handler on interrupt 1Ch sees.
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/state.h"

namespace machine::testing {

inline Config DeterministicConfig() {
  Config cfg;
  cfg.clock = ClockMode::kDeterministic;
  cfg.display = DisplayKind::kNone;
  return cfg;
}

inline void BootDeterministic() {
  BootForTest(DeterministicConfig());
}

// A path for a machine shared with a child process, in a directory of its
// own (the file is created by the first attach); both removed by the
// destructor.
struct TempMachineFile {
  std::string dir, path;
  TempMachineFile() {
    char name[] = "/tmp/machine_test_XXXXXX";
    dir = mkdtemp(name) ? name : "/tmp";
    path = dir + "/machine";
  }
  ~TempMachineFile() {
    unlink(path.c_str());
    rmdir(dir.c_str());
  }
};

}  // namespace machine::testing
