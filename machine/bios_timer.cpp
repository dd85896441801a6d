// The BIOS's IRQ0 handler: time of day, the user timer hook, acknowledgement.
#include "machine/clock.h"
#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/timer.h"

namespace machine {
namespace {

constexpr uint32_t kTicksPerDay = 0x1800B0;

void AdvanceTimeOfDay() {
  uint8_t* count_bytes = HostPtr(FarPtr{kBiosDataSeg, kTickCountOfs});
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = (count << 8) | count_bytes[i];  // little-endian
  ++count;
  if (count >= kTicksPerDay) {
    count = 0;
    *HostPtr(FarPtr{kBiosDataSeg, kMidnightFlagOfs}) = 1;
  }
  for (int i = 0; i < 4; ++i) count_bytes[i] = uint8_t(count >> (8 * i));
}

}  // namespace

void BiosTimerHandler() {
  AdvanceTimeOfDay();
  CallInterrupt(0x1C);
  // The BIOS's own acknowledgement: not part of the program's port trace,
  // but it takes the bus time of an OUT.
  PicWrite(0x20, 0x20);
  Charge(Cost::kPortIo);
}

}  // namespace machine
