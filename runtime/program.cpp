// Start-up and exit: loads the program into conventional memory, runs the
// floating-point start-up and the program's main, and ends it through the
// exit hooks.
#include "runtime/program.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/config.h"
#include "machine/display.h"
#include "machine/display_shared.h"
#include "machine/memory.h"
#include "machine/recorder.h"
#include "machine/state.h"
#include "machine/std_fds.h"
#include "machine/stop.h"
#include "runtime/console.h"
#include "runtime/fpu.h"
#include "runtime/heap.h"
#include "runtime/internal.h"
#include "runtime/services.h"

namespace runtime {
namespace {

constexpr ProgramInfo kNoProgram = {"PROGRAM", false, 16384, true, 0, 0};

ProgramInfo g_info = kNoProgram;
LoadLayout g_layout{};
bool g_loaded = false;
std::vector<void (*)()> g_exit_hooks;
uint16_t g_exit_code = 0;
bool g_by_run_error = false;

constexpr uint32_t AlignUp16(uint32_t v) {
  return (v + 15u) & ~15u;
}

// The program segment prefix: INT 20h at offset 0, the top of memory (the
// segment after the program's block) at 2, the command tail at 80h, as a
// program finds them on DOS.
void WritePsp(const LoadLayout& l) {
  uint8_t* p = machine::Memory() + l.psp;
  std::memset(p, 0, 256);
  p[0] = 0xCD;
  p[1] = 0x20;
  p[2] = uint8_t(l.heap_end >> 4);
  p[3] = uint8_t(l.heap_end >> 12);
  std::string tail = CommandTail();
  std::memcpy(p + 0x80, tail.data(), tail.size() < 128 ? tail.size() : 128);
}

// DOS refuses to load a program that does not fit, with this message.
[[noreturn]] void TooBig() {
  WriteLn("Program too big to fit in memory");
  FlushOutput();
  std::exit(8);
}

}  // namespace

LoadLayout ComputeLoadLayout(const ProgramInfo& info, uint32_t mem_free_bytes) {
  LoadLayout l{};
  uint32_t free = mem_free_bytes < kConventionalTop - kLowestLoad ? mem_free_bytes
                                                                  : kConventionalTop - kLowestLoad;
  // The bottom of free memory, rounded up so that no more than the configured
  // amount is free.
  l.psp = AlignUp16(kConventionalTop - free);
  uint64_t image = uint64_t(l.psp) + 256;
  uint64_t stack = image + AlignUp16(info.image_bytes) + uint64_t(info.data_bytes);
  uint64_t heap = AlignUp16(uint32_t(stack + info.stack_bytes));
  l.fits = heap <= kConventionalTop;
  if (!l.fits) return l;
  l.image_org = uint32_t(image);
  l.stack_org = uint32_t(stack);
  l.heap_org = uint32_t(heap);
  l.heap_end = info.has_heap ? kConventionalTop : l.heap_org;
  return l;
}

void SetProgramInfo(const ProgramInfo& info) {
  g_info = info;
}
const ProgramInfo& CurrentProgram() {
  return g_info;
}
const LoadLayout* CurrentLayout() {
  return g_loaded ? &g_layout : nullptr;
}

void RunProgram(const ProgramInfo& info, void (*main)()) {
  // Before any file is opened (the machine file is opened by the boot).
  if (!machine::KeepStandardDescriptors()) {
    std::perror("cannot open /dev/null for a closed standard descriptor");
    std::exit(2);
  }
  SetProgramInfo(info);
  // Ctrl+C, SIGTERM and SIGHUP are only noted until the machine is up; from
  // then on they end the program at its next poll point.
  machine::CatchStopSignals();
  CaptureCommandTail();
  // Before the machine boots, so that the window opens with the program's
  // name and a closed window ends the program through its exit hooks.
  machine::SetDisplayTitle(info.name);
  machine::SetWindowClosedHandler(WindowClosed);
  machine::Boot();
  machine::SetStopHandler(Stopped);
  LoadLayout l = ComputeLoadLayout(info, machine::GetConfig().mem_free_bytes);
  if (!l.fits) TooBig();
  g_layout = l;
  g_loaded = true;
  WritePsp(l);
  ImageInit(l.image_org, l.stack_org - l.image_org - info.data_bytes);
  HeapInit(l.heap_org, l.heap_end);
  SetConsoleEcho(true);
  FpuStartup(info.needs_coprocessor);
  main();
  Halt(0);
}

void AddExitHook(void (*hook)()) {
  g_exit_hooks.push_back(hook);
}

uint16_t ExitCode() {
  return g_exit_code;
}
bool EndingByRunError() {
  return g_by_run_error;
}

void Terminate(uint16_t code, bool by_run_error) {
  machine::SetStopHandler(nullptr);  // ending already: a stop signal changes nothing now
  g_exit_code = code;
  g_by_run_error = by_run_error;
  // Each hook is taken off the chain before it runs, so that a hook that
  // itself ends the program continues with the rest instead of looping.
  while (!g_exit_hooks.empty()) {
    void (*hook)() = g_exit_hooks.back();
    g_exit_hooks.pop_back();
    hook();
  }
  FlushOutput();
  machine::DisplayShutdown();
  // A run that went well but lost its trace does not end as if it had not.
  if (machine::RecorderTraceFailed() && (g_exit_code & 0xFF) == 0)
    g_exit_code = machine::kTraceFailedExitCode;
  std::fflush(nullptr);
  std::exit(g_exit_code & 0xFF);
}

void Halt(uint8_t code) {
  Terminate(code, false);
}

void WindowClosed() {
  std::fprintf(stderr, "Window closed: %s stopped.\n", g_info.name ? g_info.name : "PROGRAM");
  std::fflush(stderr);
  Halt(130);
}

void Stopped(int sig) {
  // The front end asks a program to stop with SIGTERM when its window was
  // closed; the program then says that, as with a window of its own.
  if (machine::SharedQuitRequested(machine::State().display)) WindowClosed();
  std::string words = machine::StopSignalWords(sig);
  words[0] = char(words[0] - 'a' + 'A');
  std::fprintf(stderr, "%s: %s stopped.\n", words.c_str(), g_info.name ? g_info.name : "PROGRAM");
  std::fflush(stderr);
  Halt(uint8_t(128 + sig));
}

}  // namespace runtime
