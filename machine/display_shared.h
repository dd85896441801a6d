// What the display sinks share through the machine state: the latest picture
// and a counter, so that a window in another process (the front end) can show
// what the program on the machine displays.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

struct DisplayShared {
  uint64_t sequence;       // incremented after each new picture
  int64_t time_ns;         // virtual time of that picture
  uint32_t refresh_mhz;    // refresh rate in mHz
  uint8_t quit_requested;  // the window was closed
  // The machine's previous vertical retrace (of whichever program ran on it),
  // so that a snapshot moment that has passed is not taken again by the
  // next program.
  uint8_t has_last_retrace;
  uint16_t last_order, last_row;
  int64_t last_retrace_ns;
  // Set to sequence + 1 before a picture is written, so that a reader in
  // another process can tell a picture that changed under it (a sequence
  // lock: the copy is good when writes_begun equals the sequence read first).
  uint64_t writes_begun;
  Picture picture;
};

// Publishes a picture (width*height*3 bytes of its RGB; not its DAC
// registers) to a reader in another process.
void WriteSharedPicture(DisplayShared& shared, const Picture& picture, int64_t time_ns,
                        uint32_t refresh_mhz);
// Copies the latest picture if its sequence differs from *seen; true (and
// *seen updated) when a whole, new picture was copied.
bool ReadSharedPicture(DisplayShared& shared, Picture& out, uint64_t* seen);
// Asks the program on the machine to stop (its window was closed).
void RequestSharedQuit(DisplayShared& shared);
bool SharedQuitRequested(DisplayShared& shared);

}  // namespace machine
