// The vector table in machine memory, this process's handler registry and
// the interrupt flag.
#include "machine/interrupts.h"

#include <cstdio>
#include <vector>

#include "machine/interrupts_internal.h"

namespace machine {
namespace {

// Recognised by its value in CallFar; no code is looked up for it.
constexpr FarPtr kBiosDummy{0xF000, 0xFF53};
// Handlers get addresses 16 bytes apart in this process's code segment.
constexpr uint16_t kHandlerSpacing = 16;

// Entry i has offset (i + 1) * 16. Entries are only appended, so an address once given keeps its
// handler.
std::vector<InterruptHandler> g_handlers;
uint16_t g_code_seg = kFirstCodeSegment;
bool g_if = true;
bool g_warned_unknown = false;

uint8_t* VectorBytes(uint8_t vector) {
  return Memory() + uint32_t(vector) * 4;
}

// Offset 0020 is index 2 and gives g_handlers[1]. Offset 0 is never given out, so it finds
// nothing.
InterruptHandler Lookup(FarPtr address) {
  if (address.seg != g_code_seg || address.off % kHandlerSpacing != 0) return nullptr;
  const size_t index = address.off / kHandlerSpacing;
  if (index == 0 || index > g_handlers.size()) return nullptr;
  return g_handlers[index - 1];
}

}  // namespace

FarPtr GetIntVec(uint8_t vector) {
  const uint8_t* b = VectorBytes(vector);
  // Put together byte by byte, so the table is low byte first on any host.
  return FarPtr{uint16_t(b[2] | (b[3] << 8)), uint16_t(b[0] | (b[1] << 8))};
}

void SetIntVec(uint8_t vector, FarPtr address) {
  uint8_t* b = VectorBytes(vector);
  b[0] = uint8_t(address.off);
  b[1] = uint8_t(address.off >> 8);
  b[2] = uint8_t(address.seg);
  b[3] = uint8_t(address.seg >> 8);
}

FarPtr RegisterHandler(InterruptHandler handler) {
  size_t index = 0;
  while (index < g_handlers.size() && g_handlers[index] != handler) ++index;
  if (index == g_handlers.size()) g_handlers.push_back(handler);
  return FarPtr{g_code_seg, uint16_t((index + 1) * kHandlerSpacing)};
}

FarPtr BiosDummyHandler() {
  return kBiosDummy;
}

void CallFar(FarPtr address) {
  if (address == kBiosDummy) return;  // IRET
  InterruptHandler handler = Lookup(address);
  if (!handler) {
    if (!g_warned_unknown) {
      std::fprintf(stderr,
                   "machine: interrupt handler at %04X:%04X is not in this program; "
                   "treated as IRET\n",
                   address.seg, address.off);
      g_warned_unknown = true;
    }
    return;
  }
  // The earlier value is put back rather than true: a call made with interrupts disabled returns
  // with them disabled, whatever the handler did to the flag.
  const bool saved = g_if;
  g_if = false;
  handler();
  g_if = saved;
}

void CallInterrupt(uint8_t vector) {
  CallFar(GetIntVec(vector));
}

void DisableInterrupts() {
  g_if = false;
}
void EnableInterrupts() {
  g_if = true;
}
bool InterruptsEnabled() {
  return g_if;
}

void InitVectorTable() {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int v = 0; v < 256; ++v) SetIntVec(uint8_t(v), kBiosDummy);
}

// Addresses registered before a change carry the old segment, and Lookup no longer finds them.
void SetCodeSegment(uint16_t seg) {
  g_code_seg = seg;
}
uint16_t CodeSegment() {
  return g_code_seg;
}

// The registered handlers and the code segment are kept.
void ResetInterruptProcessState() {
  g_if = true;
  g_warned_unknown = false;
}

}  // namespace machine
