// Idle detection for polled reads. A program that waits for the music
// position or the retrace bit reads the same source over and over; once a
// source gives the value it gave last time with nothing else done in
// between, the next change can only come from an event, so time moves
// straight to the next event instead of the host spinning on it.
#include <cstddef>

#include "machine/clock_internal.h"

namespace machine {
namespace {

// A waiting loop reads a few sources in turn (order and row, or the status
// register), so a handful of slots is enough.
constexpr size_t kSlots = 8;

struct SeenRead {
  bool used;
  uint32_t source;
  uint32_t value;
  uint64_t epoch;  // activity epoch of the read
};

SeenRead g_seen[kSlots];
size_t g_next_slot = 0;
uint64_t g_epoch = 1;

void GoIdle() {
  const int64_t next = NextEventNs();
  if (next == INT64_MAX) return;  // nothing will ever change: let the caller run
  MoveToEvent(next);
}

}  // namespace

void NoteActivity() {
  ++g_epoch;
}

void NotePolledRead(uint32_t source, uint32_t value) {
  if (InPoll()) return;  // a handler's reads say nothing about the foreground
  for (SeenRead& s : g_seen) {
    if (!s.used || s.source != source) continue;
    const bool idle = s.value == value && s.epoch == g_epoch;
    s.value = value;
    s.epoch = g_epoch;
    if (idle) GoIdle();
    return;
  }
  g_seen[g_next_slot] = SeenRead{true, source, value, g_epoch};
  g_next_slot = (g_next_slot + 1) % kSlots;
}

void ResetClockProcessState() {
  for (SeenRead& s : g_seen) s = SeenRead{};
  g_next_slot = 0;
  g_epoch = 1;
  ResetRealTimeProcessState();
}

}  // namespace machine
