// The programmable interval timer's channel 0 (ports 40h, 43h), the interrupt
// controller's end-of-interrupt port (20h), and the BIOS timer interrupt
// handler that runs on every IRQ0: tick count at 0040:006C, INT 1Ch, EOI.
#pragma once
#include <cstdint>

namespace machine {

// Input clock of the timer: 14.31818 MHz / 12.
constexpr int64_t kPitClockNum = 14318180;
constexpr int64_t kPitClockDen = 12;

struct PitState {
  uint32_t reload;      // 1..65536; 65536 is the BIOS's 18.2 Hz
  uint8_t write_phase;  // 0: expecting low byte, 1: expecting high byte
  uint8_t control;      // last control word for channel 0
  uint8_t counting;     // 0 after a control word until the count is loaded
  uint8_t pending_low;
  int64_t period_start_ns;  // virtual time at which counting started
  uint64_t periods_done;    // IRQ0s raised since period_start_ns
  uint64_t irq_count;       // every IRQ0 since the machine started
  uint64_t eoi_count;       // end-of-interrupt commands seen at port 20h
  uint8_t pic_mask;         // interrupt mask register (port 21h); bit 0 masks IRQ0
  uint8_t latch_valid;      // a counter-latch command holds latched_count
  uint8_t read_phase;       // 0: next read of port 40h gives the low byte
  uint16_t latched_count;
  int64_t next_irq_ns;  // PitIrqTimeNs of the next period, INT64_MAX when stopped
};

// Virtual time of IRQ0 number k (1, 2, ...) after counting started with
// reload, exact to the nanosecond below (INT64_MAX when beyond the clock's
// range).
int64_t PitIrqTimeNs(int64_t start_ns, uint32_t reload, uint64_t k);
// Power-on: 65536 (18.2 Hz) counting from now.
void PitStartBiosRate();
// The BIOS timer interrupt handler (IRQ0): tick count, INT 1Ch, EOI.
void BiosTimerHandler();

void PitWrite(uint16_t port, uint8_t value);
uint8_t PitRead(uint16_t port);
void PicWrite(uint16_t port, uint8_t value);
uint8_t PicRead(uint16_t port);

// Virtual time of the next IRQ0 (INT64_MAX while not counting).
int64_t PitNextIrqNs();
// Raise the IRQ0 that is due at the clock's current time: runs the BIOS timer
// handler when interrupts are enabled, else leaves it pending.
void PitRunDue();

}  // namespace machine
