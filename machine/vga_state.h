// Register and memory state of the VGA, one plain struct in the machine state.
#pragma once
#include <cstdint>

#include "machine/vga.h"

namespace machine {

struct VgaState {
  uint8_t planes[4][65536];
  uint8_t latch[4];
  uint8_t misc_output;
  uint8_t seq_index, seq[8];
  uint8_t crtc_index, crtc[32];
  uint8_t gc_index, gc[16];
  uint8_t attr_index, attr[32];  // attr_index keeps bit 5 (palette address source)
  uint8_t attr_flipflop;         // 0: next write to 3C0h is an index
  uint8_t dac_write_index, dac_read_index, dac_component, dac_state;
  uint8_t dac_mask;
  uint8_t dac[256][3];
  int64_t frame_start_ns;          // virtual time at which the current frame began
  uint64_t frame_count;            // vertical retraces since the machine started
  uint8_t bios_mode;               // last BIOS mode set
  uint8_t cursor_row, cursor_col;  // BIOS teletype cursor

  // The DAC takes a colour when its third component arrives; reads have a
  // counter of their own.
  uint8_t dac_pending[3];
  uint8_t dac_read_component;
  // CRT timing as last derived from the registers, and the retrace schedule
  // on it: next_retrace_ns is the start of the next vertical retrace not yet
  // delivered (INT64_MAX while the timing is unusable).
  CrtTiming timing;
  int64_t next_retrace_ns;
  // Set by a read of the input status register: the next change of its bits
  // is an event (so a polling loop is woken exactly then); cleared when that
  // event is delivered.
  uint8_t status_polled;
  int64_t status_event_ns;
};

}  // namespace machine
