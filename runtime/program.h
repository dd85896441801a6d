// Start-up and exit of a program, standing in for the language run time's
// start-up code and its Halt/ExitProc chain.
#pragma once
#include <cstdint>

namespace runtime {

struct ProgramInfo {
  const char* name;           // "OBJECTS"
  bool needs_coprocessor;     // OPENING, OBJECTS: stop without one
  uint32_t stack_bytes;       // 16384, or 8192 for LAUNCHER
  bool has_heap;              // false for LAUNCHER
  uint32_t image_bytes;       // room for built-in data placed with PlaceStatic
  uint16_t code_segment;      // where run-time error addresses point
};

// Boots (or attaches to) the machine, sets up the heap, runs the
// floating-point start-up, calls main and ends with exit code 0. Never
// returns.
[[noreturn]] void RunProgram(const ProgramInfo& info, void (*main)());

// Ends the program: runs the exit hooks (last registered first), then exits
// with code.
[[noreturn]] void Halt(uint8_t code);
// An exit hook runs on every end of the program, also after a run-time error.
void AddExitHook(void (*hook)());

}  // namespace runtime
