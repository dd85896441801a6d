// StartTimer, StopTimer and the interrupt 1Ch handler between them.
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "musicsync/musicsync.h"
#include "runtime/error.h"
#include "runtime/program.h"

namespace musicsync {
TickProc TickCallback = nullptr;
machine::FarPtr OldInt1C{};
int32_t PitDivisor = 0;
int32_t ChainAccumulator = 0;
bool Ticking = false;
}  // namespace musicsync

using namespace musicsync;

namespace {

constexpr uint32_t kPitInputHz = 1193181;  // 1234DDh
constexpr int32_t kNormalPeriod = 65536;   // input clocks per tick at 18.2 Hz
constexpr uint8_t kUserTimerVector = 0x1C;
constexpr uint16_t kPitControl = 0x43;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint8_t kChannel0LowHighRate = 0x34;  // channel 0, low then high, mode 2, binary

bool g_exit_hook_added = false;

// The call "as an interrupt handler is entered": the flags are pushed before
// the call and the handler's IRET pops them, so whatever the procedure does
// to the interrupt flag is undone on return.
void CallAsInterrupt(TickProc proc) {
  const bool saved = machine::InterruptsEnabled();
  proc();
  if (saved)
    machine::EnableInterrupts();
  else
    machine::DisableInterrupts();
}

void ProgramRate(int32_t divisor) {
  machine::Out8(kPitControl, kChannel0LowHighRate);
  machine::Out8(kPitChannel0, uint8_t(divisor & 0xFF));
  machine::Out8(kPitChannel0, uint8_t((divisor >> 8) & 0xFF));
}

// A program that ends while ticking (a run-time error in a part) must not
// leave its handler on the vector nor the timer at its rate.
void RestoreOnExit() {
  if (Ticking) StopTimer();
}

bool VectorSaved() {
  return !(OldInt1C == machine::FarPtr{});
}

}  // namespace

void StartTimer(TickProc callback, uint16_t hz) {
  ChainAccumulator = 0;
  if (hz == 0) runtime::RunError(200);  // the division faults: division by zero
  PitDivisor = int32_t(kPitInputHz / hz);
  TickCallback = callback;
  if (!g_exit_hook_added) {
    runtime::AddExitHook(RestoreOnExit);
    g_exit_hook_added = true;
  }
  OldInt1C = machine::GetIntVec(kUserTimerVector);
  machine::SetIntVec(kUserTimerVector, machine::RegisterHandler(TimerTick));
  Ticking = true;
  ProgramRate(PitDivisor);
}

void TimerTick() {
  if (TickCallback) CallAsInterrupt(TickCallback);
  // 32-bit wrap is the register's; done unsigned so that it is defined.
  ChainAccumulator = int32_t(uint32_t(ChainAccumulator) + uint32_t(PitDivisor));
  if (ChainAccumulator >= kNormalPeriod) {
    ChainAccumulator -= kNormalPeriod;
    machine::CallFar(OldInt1C);
  }
  // A tick that does not chain sends no EOI of its own: the BIOS handler that
  // called interrupt 1Ch acknowledges every IRQ0 after it returns, and a
  // second non-specific EOI could end another interrupt still in service.
}

void StopTimer() {
  ProgramRate(0);  // 65536: the normal 18.2 Hz
  if (VectorSaved()) machine::SetIntVec(kUserTimerVector, OldInt1C);
  Ticking = false;
}
