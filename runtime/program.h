// Start-up and exit of a program, standing in for the language run time's
// start-up code and its Halt/ExitProc chain, and for DOS's loader placing the
// program in conventional memory.
#pragma once
#include <cstdint>

namespace runtime {

struct ProgramInfo {
  const char* name;        // "OBJECTS"
  bool needs_coprocessor;  // OPENING, OBJECTS: stop without one
  uint32_t stack_bytes;    // 16384, or 8192 for LAUNCHER
  bool has_heap;           // false for LAUNCHER
  uint32_t image_bytes;    // room for built-in data placed with PlaceStatic
  uint16_t code_segment;   // where run-time error addresses point
  // Data that the header asks for beyond the load image, below the stack
  // (LAUNCHER's 608 bytes: with its stack the 550 paragraphs it keeps).
  uint32_t data_bytes = 0;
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

// While the exit hooks run: the exit code the program ends with, and whether
// it ends by a run-time error (as ExitCode and ErrorAddr tell an exit procedure).
uint16_t ExitCode();
bool EndingByRunError();

// The window of the machine was closed: "Window closed: <NAME> stopped." on
// standard error, then Halt with exit code 130. Meant to be installed as the
// display's window-closed handler.
[[noreturn]] void WindowClosed();
// A stop signal came (Ctrl+C, SIGTERM, SIGHUP): "Interrupted: <NAME>
// stopped." (or Terminated, Hung up) on standard error, then Halt with 128
// plus the signal's number; as WindowClosed when the front end's window was
// closed. Installed as the machine's stop handler.
[[noreturn]] void Stopped(int sig);

// The program being run (set by RunProgram; tests may set it directly).
void SetProgramInfo(const ProgramInfo& info);
const ProgramInfo& CurrentProgram();

// Where DOS places a program in conventional memory: the program segment
// prefix at the bottom of the free memory, then the load image (room for
// PlaceStatic), the data beyond it, the stack, and the heap up to A0000h.
// Linear addresses.
struct LoadLayout {
  bool fits;           // false when PSP, image, data and stack do not fit
  uint32_t psp;        // 256 bytes
  uint32_t image_org;  // image_bytes rounded up to a paragraph, then data_bytes
  uint32_t stack_org;  // stack_bytes
  uint32_t heap_org;   // paragraph aligned
  // A0000h, or heap_org without a heap: the end of the program's memory
  // block (the PSP's top of memory). What lies above it is free for a
  // program it starts.
  uint32_t heap_end;
};
constexpr uint32_t kConventionalTop = 0xA0000;
// The lowest linear address a program can be loaded at: below it lie the
// vector table, the BIOS data area and DOS itself.
constexpr uint32_t kLowestLoad = 0x0600;
LoadLayout ComputeLoadLayout(const ProgramInfo& info, uint32_t mem_free_bytes);
// Where RunProgram placed the running program; null before (or without) it.
const LoadLayout* CurrentLayout();

}  // namespace runtime
