// Boot-time set-up of the interrupt side of the machine.
#pragma once
#include <cstdint>

namespace machine {

// Handlers of the n-th process that attaches to a machine live in segment
// kFirstCodeSegment + n mod kCodeSegments, so that a vector a finished
// program left behind is not mistaken for a handler of the next one.
constexpr uint16_t kFirstCodeSegment = 0x1000;
constexpr uint16_t kCodeSegments = 0x1000;

// Every vector to the BIOS's IRET (a new machine).
void InitVectorTable();
void SetCodeSegment(uint16_t seg);
uint16_t CodeSegment();
// The interrupt flag set, no warning given yet.
void ResetInterruptProcessState();

}  // namespace machine
