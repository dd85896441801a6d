// Register and memory state of the VGA, one plain struct in the machine state.
#pragma once
#include <cstdint>

namespace machine {

struct VgaState {
  uint8_t planes[4][65536];
  uint8_t latch[4];
  uint8_t misc_output;
  uint8_t seq_index, seq[8];
  uint8_t crtc_index, crtc[32];
  uint8_t gc_index, gc[16];
  uint8_t attr_index, attr[32];
  uint8_t attr_flipflop;  // 0: next write to 3C0h is an index
  uint8_t dac_write_index, dac_read_index, dac_component, dac_state;
  uint8_t dac_mask;
  uint8_t dac[256][3];
  int64_t frame_start_ns;  // virtual time at which the current frame began
  uint64_t frame_count;    // vertical retraces since the machine started
  uint8_t bios_mode;       // last BIOS mode set
  uint8_t cursor_row, cursor_col;  // BIOS teletype cursor
};

}  // namespace machine
