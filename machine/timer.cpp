// Channel 0 of the interval timer and the interrupt controller's command and
// mask ports. Channels 1 and 2 (refresh, speaker) are not modelled.
#include "machine/timer.h"

#include <climits>

#include "machine/clock_internal.h"
#include "machine/int128.h"
#include "machine/interrupts.h"
#include "machine/state.h"

namespace machine {
namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

PitState& Pit() {
  return State().pit;
}

// Timer input clocks since counting started, rounded down.
int64_t ClocksSinceStart() {
  const PitState& p = Pit();
  Int128 ns = NowNs() - p.period_start_ns;
  if (ns < 0) ns = 0;
  return int64_t(ns * kPitClockNum / (Int128(kPitClockDen) * kNsPerSecond));
}

uint16_t CurrentCount() {
  const PitState& p = Pit();
  if (!p.counting) return uint16_t(p.reload);
  const int64_t into = ClocksSinceStart() % int64_t(p.reload);
  return uint16_t(int64_t(p.reload) - into);  // 65536 reads as 0, as the chip gives it
}

void ScheduleNext() {
  PitState& p = Pit();
  p.next_irq_ns =
      p.counting ? PitIrqTimeNs(p.period_start_ns, p.reload, p.periods_done + 1) : INT64_MAX;
}

void LoadCount(uint32_t count) {
  PitState& p = Pit();
  p.reload = count == 0 ? 65536u : count;
  p.counting = 1;
  p.period_start_ns = NowNs();
  p.periods_done = 0;
  ScheduleNext();
}

void WriteControl(uint8_t value) {
  PitState& p = Pit();
  if ((value >> 6) != 0) return;  // channels 1, 2 and read-back: not modelled
  const uint8_t access = (value >> 4) & 3;
  if (access == 0) {  // counter latch
    p.latched_count = CurrentCount();
    p.latch_valid = 1;
    p.read_phase = 0;
    return;
  }
  // A new mode stops the counter until its count is written.
  p.control = value;
  p.counting = 0;
  p.write_phase = 0;
  p.read_phase = 0;
  ScheduleNext();
}

void WriteCount(uint8_t value) {
  PitState& p = Pit();
  switch ((p.control >> 4) & 3) {
    case 1:
      LoadCount(value);
      break;
    case 2:
      LoadCount(uint32_t(value) << 8);
      break;
    default:
      if (p.write_phase == 0) {
        p.pending_low = value;
        p.write_phase = 1;
        p.counting = 0;
        ScheduleNext();
      } else {
        p.write_phase = 0;
        LoadCount(uint32_t(p.pending_low) | (uint32_t(value) << 8));
      }
  }
}

uint8_t ReadCount() {
  PitState& p = Pit();
  const uint16_t count = p.latch_valid ? p.latched_count : CurrentCount();
  const uint8_t access = (p.control >> 4) & 3;
  if (access == 1) return uint8_t(count);
  if (access == 2) return uint8_t(count >> 8);
  const uint8_t byte = p.read_phase == 0 ? uint8_t(count) : uint8_t(count >> 8);
  if (p.read_phase == 1) p.latch_valid = 0;
  p.read_phase ^= 1;
  return byte;
}

}  // namespace

int64_t PitIrqTimeNs(int64_t start_ns, uint32_t reload, uint64_t k) {
  const Int128 clocks = Int128(k) * reload;
  const Int128 t = start_ns + clocks * kPitClockDen * kNsPerSecond / kPitClockNum;
  return t > INT64_MAX ? INT64_MAX : int64_t(t);
}

void PitWrite(uint16_t port, uint8_t value) {
  if (port == 0x43) WriteControl(value);
  if (port == 0x40) WriteCount(value);
}

uint8_t PitRead(uint16_t port) {
  return port == 0x40 ? ReadCount() : 0xFF;
}

void PicWrite(uint16_t port, uint8_t value) {
  PitState& p = Pit();
  if (port == 0x20 && value == 0x20) ++p.eoi_count;  // non-specific EOI
  if (port == 0x21) p.pic_mask = value;
}

uint8_t PicRead(uint16_t port) {
  return port == 0x21 ? Pit().pic_mask : 0x00;
}

int64_t PitNextIrqNs() {
  return Pit().next_irq_ns;
}

void PitStartBiosRate() {
  PitState& p = Pit();
  p.control = 0x36;  // mode 3, as the BIOS sets it
  LoadCount(0);
}

bool PitIrqDeliverable() {
  return InterruptsEnabled() && (Pit().pic_mask & 1) == 0;
}

void PitRunDue() {
  PitState& p = Pit();
  // Departure: periods that fall due while interrupts are off all come, one
  // after another, once they are allowed again (the PIC would keep only one
  // request pending), so tick counts and chaining stay exact.
  if (PitNextIrqNs() > NowNs() || !PitIrqDeliverable()) return;  // not yet, or pending
  ++p.periods_done;
  ++p.irq_count;
  ScheduleNext();
  DisableInterrupts();  // the interrupt gate clears the flag
  BiosTimerHandler();
  EnableInterrupts();  // IRET
}

}  // namespace machine
