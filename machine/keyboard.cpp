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

KeyboardState& Kbd() {
  return State().kbd;
}

// The time a scheduled position comes changes only when the song moves or
// the next key changes; it is asked at every poll point, so it is kept.
struct PositionCache {
  bool valid;
  uint32_t key_index;
  uint64_t rows_done;
  int64_t at_ns;
};
PositionCache g_cache{};

const ScheduledKey* NextScheduled() {
  const std::vector<ScheduledKey>& keys = GetConfig().keys;
  const uint32_t i = Kbd().schedule_next;
  return i < keys.size() ? &keys[i] : nullptr;
}

}  // namespace

uint8_t KeyboardReadData() {
  return Kbd().last_scan_code;
}

void KeyboardPress(uint8_t scan_code) {
  Kbd().last_scan_code = scan_code;
}

int64_t KeyboardNextEventNs() {
  const ScheduledKey* key = NextScheduled();
  if (!key) return INT64_MAX;
  if (!key->at.is_position) return key->at.time_ns;
  PositionCache& c = g_cache;
  if (!c.valid || c.key_index != Kbd().schedule_next || c.rows_done != State().song.rows_done) {
    c = PositionCache{true, Kbd().schedule_next, State().song.rows_done,
                      SongRowTimeNs(SongRowsAt(key->at.order, key->at.row))};
  }
  return c.at_ns;
}

void ResetKeyboardProcessState() {
  g_cache = PositionCache{};
}

void KeyboardRunDue() {
  const ScheduledKey* key = NextScheduled();
  if (!key || KeyboardNextEventNs() > NowNs()) return;
  Kbd().last_scan_code = key->scan_code;
  ++Kbd().schedule_next;
}

}  // namespace machine
