// Port 60h and the key schedule. Scheduled keys are delivered one after
// another in the order given, each at its moment (or at once, when the
// moment has passed by the time the key before it went out).
#include "machine/keyboard.h"

#include <climits>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/song.h"
#include "machine/state.h"

namespace machine {
namespace {

KeyboardState& Kbd() { return State().kbd; }

const ScheduledKey* NextScheduled() {
  const std::vector<ScheduledKey>& keys = GetConfig().keys;
  const uint32_t i = Kbd().schedule_next;
  return i < keys.size() ? &keys[i] : nullptr;
}

}  // namespace

uint8_t KeyboardReadData() { return Kbd().last_scan_code; }

void KeyboardPress(uint8_t scan_code) { Kbd().last_scan_code = scan_code; }

int64_t KeyboardNextEventNs() {
  const ScheduledKey* key = NextScheduled();
  if (!key) return INT64_MAX;
  if (!key->at.is_position) return key->at.time_ns;
  return SongRowTimeNs(SongRowsAt(key->at.order, key->at.row));
}

void KeyboardRunDue() {
  const ScheduledKey* key = NextScheduled();
  if (!key || KeyboardNextEventNs() > NowNs()) return;
  Kbd().last_scan_code = key->scan_code;
  ++Kbd().schedule_next;
}

}  // namespace machine
