// I/O port access, standing in for the processor's OUT and IN instructions.
// Every access costs bus time and is a poll point: pending interrupts and
// other timed events are delivered before it returns.
#pragma once
#include <cstdint>
#include <vector>

namespace machine {

void Out8(uint16_t port, uint8_t value);
// One 16-bit output: the low byte to port, the high byte to port + 1, as the
// VGA's index/data pairs take it.
void Out16(uint16_t port, uint16_t value);
uint8_t In8(uint16_t port);

struct PortEvent {
  enum Kind : uint8_t { kOut8, kOut16, kIn8 } kind;
  uint16_t port;
  uint16_t value;
  friend bool operator==(const PortEvent&, const PortEvent&) = default;
};

// The port trace: when on, every access is recorded in order.
void SetPortTrace(bool on);
std::vector<PortEvent> TakePortTrace();

}  // namespace machine
