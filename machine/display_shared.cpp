// The shared display: a few numbered picture slots in the machine state, each
// behind a sequence lock, and a futex on the newest number so that a viewer
// in another process sleeps until a picture comes instead of polling.
#include "machine/display_shared.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "machine/display.h"

namespace machine {
namespace {

using Atomic64 = std::atomic_ref<uint64_t>;
using Atomic32 = std::atomic_ref<uint32_t>;

SharedPictureSlot& SlotOf(DisplayShared& shared, uint64_t n) {
  return shared.slots[n % kSharedPictureSlots];
}

// Copies picture n; false when the slot no longer (or not yet) holds it, or
// it was rewritten during the copy.
bool CopySlot(DisplayShared& shared, uint64_t n, Picture& out) {
  SharedPictureSlot& slot = SlotOf(shared, n);
  if (Atomic64(slot.done).load(std::memory_order_acquire) != n) return false;
  out.width = slot.picture.width;
  out.height = slot.picture.height;
  out.hsync_negative = slot.picture.hsync_negative;
  out.vsync_negative = slot.picture.vsync_negative;
  out.indexed = 0;  // the RGB alone, without the DAC registers
  out.serial = 0;   // not a scanout's: nothing known of its lines
  std::memcpy(out.rgb, slot.picture.rgb, PictureRgbBytes(out));  // bounded even when torn
  static_assert(sizeof out.rgb == sizeof slot.picture.rgb);
  std::atomic_thread_fence(std::memory_order_acquire);
  return Atomic64(slot.begun).load(std::memory_order_relaxed) == n;
}

// The futex calls work across processes on a shared file mapping: without
// the private flag the kernel keys them by the mapped file and offset.
long Futex(uint32_t* word, int op, uint32_t value, const timespec* timeout) {
  return syscall(SYS_futex, word, op, value, timeout, nullptr, 0);
}

}  // namespace

void WriteSharedPicture(DisplayShared& shared, const Picture& picture, int64_t time_ns,
                        uint32_t refresh_mhz) {
  const uint64_t n = Atomic64(shared.sequence).load(std::memory_order_relaxed) + 1;
  SharedPictureSlot& slot = SlotOf(shared, n);
  Atomic64(slot.begun).store(n, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
  slot.picture.width = picture.width;
  slot.picture.height = picture.height;
  slot.picture.hsync_negative = picture.hsync_negative;
  slot.picture.vsync_negative = picture.vsync_negative;
  std::memcpy(slot.picture.rgb, picture.rgb, PictureRgbBytes(picture));
  slot.time_ns = time_ns;
  slot.refresh_mhz = refresh_mhz;
  Atomic64(slot.done).store(n, std::memory_order_release);
  Atomic64(shared.sequence).store(n, std::memory_order_release);
  Atomic32(shared.published).store(uint32_t(n), std::memory_order_seq_cst);
  // Either a viewer about to sleep sees the new number, or it has counted
  // itself in before this load and gets the wake-up. No viewer: no call.
  if (Atomic32(shared.viewers_waiting).load(std::memory_order_seq_cst) != 0)
    Futex(&shared.published, FUTEX_WAKE, uint32_t(INT32_MAX), nullptr);
}

bool ReadSharedPicture(DisplayShared& shared, Picture& out, uint64_t* seen, SharedRead which) {
  const uint64_t newest = Atomic64(shared.sequence).load(std::memory_order_acquire);
  if (newest == 0 || newest == *seen) return false;
  // The next one is kept while fewer pictures than there are slots came
  // after it (a machine made afresh numbers from 1 again: take the newest).
  const bool next_kept = newest > *seen && newest - *seen <= uint64_t(kSharedPictureSlots);
  if (which == SharedRead::kNext && next_kept && CopySlot(shared, *seen + 1, out)) {
    ++*seen;
    return true;
  }
  if (!CopySlot(shared, newest, out)) return false;  // being rewritten: take it next time
  *seen = newest;
  return true;
}

uint64_t NewestSharedPicture(DisplayShared& shared) {
  return Atomic64(shared.sequence).load(std::memory_order_acquire);
}

bool WaitForSharedPicture(DisplayShared& shared, uint64_t seen, int64_t timeout_ns) {
  Atomic32 waiting(shared.viewers_waiting);
  waiting.fetch_add(1, std::memory_order_seq_cst);
  bool woken = true;
  const uint32_t expected = uint32_t(seen);
  if (Atomic32(shared.published).load(std::memory_order_seq_cst) == expected) {
    const timespec timeout{time_t(timeout_ns / 1'000'000'000), long(timeout_ns % 1'000'000'000)};
    woken = Futex(&shared.published, FUTEX_WAIT, expected, &timeout) == 0 || errno != ETIMEDOUT;
  }
  waiting.fetch_sub(1, std::memory_order_seq_cst);
  return woken;
}

void RequestSharedQuit(DisplayShared& shared) {
  std::atomic_ref<uint8_t>(shared.quit_requested).store(1, std::memory_order_release);
}

bool SharedQuitRequested(DisplayShared& shared) {
  return std::atomic_ref<uint8_t>(shared.quit_requested).load(std::memory_order_acquire) != 0;
}

}  // namespace machine
