// What the display sinks share through the machine state: the latest picture
// and a counter, so that a window in another process (the front end) can show
// what the program on the machine displays.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

struct DisplayShared {
  uint64_t sequence;      // incremented after each new picture
  int64_t time_ns;        // virtual time of that picture
  uint32_t refresh_mhz;   // refresh rate in mHz
  uint8_t quit_requested; // the window was closed
  Picture picture;
};

}  // namespace machine
