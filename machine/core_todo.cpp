// Temporary stand-ins until the machine core is written; removed by it.
#include <climits>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/interrupts.h"
#include "machine/keyboard.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/vga.h"

namespace machine {
namespace {
MachineState* g_state = nullptr;
Config g_config;
}  // namespace
MachineState& State() {
  // Created on first use, so callers need not boot first.
  if (!g_state) g_state = new MachineState{};
  return *g_state;
}
uint8_t* Memory() { return State().mem; }
uint8_t ReadSharedByte(FarPtr p) { return *HostPtr(p); }
void Boot() { State(); }
// Frees the old state, so references and pointers got earlier from State() or Memory() dangle
// after this call.
void BootForTest(const Config& cfg) {
  g_config = cfg;
  delete g_state;
  g_state = new MachineState{};
}
const Config& GetConfig() { return g_config; }
int64_t NowNs() { return State().clock.now_ns; }
ClockMode Mode() { return ClockMode::kDeterministic; }
// Each unit costs a flat 100 ns whatever its kind: n = 3 adds 300 ns.
void Charge(Cost, uint32_t n) { State().clock.now_ns += 100 * int64_t(n); }
void Poll() {}
void NoteActivity() {}
void NotePolledRead(uint32_t, uint32_t) {}
void WaitNs(int64_t ns) { State().clock.now_ns += ns; }
// The largest time stands for no event pending.
int64_t NextEventNs() { return INT64_MAX; }
void Out8(uint16_t port, uint8_t v) {
  if (port >= 0x3C0 && port <= 0x3DF) VgaPortWrite(port, v);
}
// Low byte first, then the high byte to the next port: 0x0F02 to 0x3C4 writes 0x02 there and 0x0F
// to 0x3C5.
void Out16(uint16_t port, uint16_t v) {
  Out8(port, uint8_t(v));
  Out8(uint16_t(port + 1), uint8_t(v >> 8));
}
uint8_t In8(uint16_t port) {
  if (port >= 0x3C0 && port <= 0x3DF) return VgaPortRead(port);
  return 0xFF;
}
void SetPortTrace(bool) {}
std::vector<PortEvent> TakePortTrace() { return {}; }
}  // namespace machine
