// The keyboard controller's data port 60h: the last scan code (set 1) the
// keyboard sent. Fed by the window, or by a key schedule for deterministic
// runs.
#pragma once
#include <cstdint>

namespace machine {

struct KeyboardState {
  uint8_t last_scan_code;
  uint32_t schedule_next;  // index of the next scheduled key in the config
};

uint8_t KeyboardReadData();
// A key event from the window.
void KeyboardPress(uint8_t scan_code);
int64_t KeyboardNextEventNs();
void KeyboardRunDue();
// Forgets what this process remembers of the schedule (at every boot).
void ResetKeyboardProcessState();

}  // namespace machine
