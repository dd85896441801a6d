// Port I/O: bus time, the trace, and dispatch to the units behind the ports.
#include "machine/ports.h"

#include "machine/clock.h"
#include "machine/keyboard.h"
#include "machine/timer.h"
#include "machine/vga.h"

namespace machine {
namespace {

bool g_trace_on = false;
std::vector<PortEvent> g_trace;

// Polled reads are told apart from memory addresses (below 110000h).
constexpr uint32_t kPortSourceBase = 0x01000000;

bool IsVga(uint16_t port) {
  return port >= 0x3B0 && port <= 0x3DF;
}
bool IsPit(uint16_t port) {
  return port >= 0x40 && port <= 0x43;
}
bool IsPic(uint16_t port) {
  return port == 0x20 || port == 0x21;
}
// Ports a program reads in a loop while it waits for something to happen.
bool IsPolledPort(uint16_t port) {
  return port == 0x3DA || port == 0x60;
}

void Record(PortEvent::Kind kind, uint16_t port, uint16_t value) {
  if (g_trace_on) g_trace.push_back(PortEvent{kind, port, value});
}

void Write(uint16_t port, uint8_t value) {
  if (IsVga(port))
    VgaPortWrite(port, value);
  else if (IsPit(port))
    PitWrite(port, value);
  else if (IsPic(port))
    PicWrite(port, value);
  // Nothing else is attached: the write goes nowhere.
}

uint8_t Read(uint16_t port) {
  if (IsVga(port)) return VgaPortRead(port);
  if (IsPit(port)) return PitRead(port);
  if (IsPic(port)) return PicRead(port);
  if (port == 0x60) return KeyboardReadData();
  return 0xFF;  // an undriven bus
}

}  // namespace

void Out8(uint16_t port, uint8_t value) {
  Charge(Cost::kPortIo);
  NoteActivity();
  Record(PortEvent::kOut8, port, value);
  Write(port, value);
}

void Out16(uint16_t port, uint16_t value) {
  Charge(Cost::kPortIo);
  NoteActivity();
  Record(PortEvent::kOut16, port, value);
  Write(port, uint8_t(value));
  Write(uint16_t(port + 1), uint8_t(value >> 8));
}

uint8_t In8(uint16_t port) {
  Charge(Cost::kPortIo);
  const uint8_t value = Read(port);
  Record(PortEvent::kIn8, port, value);
  if (IsPolledPort(port))
    NotePolledRead(kPortSourceBase + port, value);
  else
    NoteActivity();
  return value;
}

void SetPortTrace(bool on) {
  g_trace_on = on;
  if (!on) g_trace.clear();
}

std::vector<PortEvent> TakePortTrace() {
  std::vector<PortEvent> out;
  out.swap(g_trace);
  return out;
}

}  // namespace machine
