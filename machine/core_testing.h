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

// A file name for a machine shared with a child process; removed by the
// destructor.
struct TempMachineFile {
  std::string path;
  TempMachineFile() {
    char name[] = "/tmp/machine_test_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
  }
  ~TempMachineFile() { unlink(path.c_str()); }
};

}  // namespace machine::testing
