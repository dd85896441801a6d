// The interrupt vector table and interrupt delivery. The table itself lies at
// 0000:0000 of the shared memory, as on the PC; the code behind a vector is
// per process: each process registers its handlers at far addresses in its
// own code area. Interrupts are delivered on the program's own thread at the
// machine's poll points, and never while a handler runs (the interrupt flag
// is clear inside a handler), so a handler never runs concurrently with the
// code it interrupts.
#pragma once
#include <cstdint>

#include "machine/memory.h"

namespace machine {

using InterruptHandler = void (*)();

// DOS function 35h / 25h.
FarPtr GetIntVec(uint8_t vector);
void SetIntVec(uint8_t vector, FarPtr address);

// Gives handler a far address in this process's code area (one per handler;
// registering the same handler twice gives the same address).
FarPtr RegisterHandler(InterruptHandler handler);
// The address of the BIOS's do-nothing handler (an IRET), the default of
// interrupt 1Ch.
FarPtr BiosDummyHandler();

// Runs the handler at address as an interrupt handler is entered: with the
// interrupt flag clear, restored on return. An address that belongs to no
// handler of this process (a vector left by another program) is treated as an
// IRET and reported once on stderr.
void CallFar(FarPtr address);
// INT n through the vector table.
void CallInterrupt(uint8_t vector);

// CLI / STI.
void DisableInterrupts();
void EnableInterrupts();
bool InterruptsEnabled();

}  // namespace machine
