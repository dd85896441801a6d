/*
 * Checks load layout, start-up, console output and the ways a program ends. Layout tests call
 * ComputeLoadLayout directly; tests that end the program run it in a child and judge it by exit
 * code, standard output and standard error. Hooks write single letters, so the captured text shows
 * which of them ran and in what order. Program bodies for RunProgram are plain function pointers,
 * so they capture nothing and take what they need from globals or the environment.
 */
#include "runtime/program.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/bios_video.h"
#include "machine/clock.h"
#include "machine/config.h"
#include "machine/display.h"
#include "machine/display_shared.h"
#include "machine/state.h"
#include "runtime/console.h"
#include "runtime/error.h"
#include "runtime/heap.h"
#include "runtime/services.h"
#include "runtime/testing.h"

namespace runtime {
namespace {

TEST(RunErrorMessage, HasThreeDigitsAndUpperCaseHexAddress) {
  struct Case {
    uint16_t code, seg, off;
    const char* text;
  };
  const Case cases[] = {
      {2, 0, 0, "Runtime error 002 at 0000:0000."},
      {203, 0x1A2B, 0x0C3D, "Runtime error 203 at 1A2B:0C3D."},
      {100, 0xFFFF, 0xabcd, "Runtime error 100 at FFFF:ABCD."},
  };
  for (const Case& c : cases) EXPECT_EQ(RunErrorMessage(c.code, c.seg, c.off), c.text);
}

TEST(CallSiteOffset, DependsOnFunctionAndLineOnly) {
  auto a = std::source_location::current();
  // Same function as a but the next line, which is enough to give another offset.
  auto b = std::source_location::current();
  EXPECT_EQ(CallSiteOffset(a), CallSiteOffset(a));
  EXPECT_NE(CallSiteOffset(a), CallSiteOffset(b));
}

// Sets the program's name and code segment without RunProgram, so there is no load layout and no
// heap set-up here.
void Prepare(uint16_t code_segment) {
  BootTestMachine();
  SetProgramInfo({"OBJECTS", false, 16384, true, 0, code_segment});
}

TEST(RunError, PrintsTheCallSiteAndExitsWithTheCode) {
  auto loc = std::source_location::current();
  ChildRun r = RunInChild([&] {
    Prepare(0x0E2F);
    RunError(200, loc);
  });
  EXPECT_EQ(r.exit_code, 200);
  EXPECT_EQ(r.out, RunErrorMessage(200, 0x0E2F, CallSiteOffset(loc)) + "\r\n");
  // The same in every run.
  ChildRun again = RunInChild([&] {
    Prepare(0x0E2F);
    RunError(200, loc);
  });
  EXPECT_EQ(again.out, r.out);
}

void HookA() {
  Write("A");
}
void HookB() {
  Write("B");
}
// Enters Terminate a second time from inside its hook loop, now with code 9.
void HookHalting() {
  Write("H");
  Halt(9);
}

TEST(ExitHooks, RunLastFirstAfterTheMessage) {
  ChildRun r = RunInChild([] {
    Prepare(0);
    AddExitHook(HookA);
    AddExitHook(HookB);
    RunError(2, std::source_location{});
  });
  EXPECT_EQ(r.exit_code, 2);
  // The message comes first, then B before A, because hooks are taken from the end of the list.
  EXPECT_EQ(r.out, RunErrorMessage(2, 0, CallSiteOffset(std::source_location{})) + "\r\nBA");
}

TEST(ExitHooks, AHookThatHaltsLetsTheOthersRun) {
  ChildRun r = RunInChild([] {
    Prepare(0);
    AddExitHook(HookA);
    AddExitHook(HookHalting);
    AddExitHook(HookB);
    Halt(3);
  });
  // B runs first. HookHalting is already off the list when it halts, so the nested Terminate finds
  // only A, and its code 9 replaces the 3.
  EXPECT_EQ(r.out, "BHA");
  EXPECT_EQ(r.exit_code, 9);
}

void HookRecord() {
  std::printf("%u %d", unsigned(ExitCode()), int(EndingByRunError()));
}

TEST(ExitHooks, SeeTheExitCodeAndTheCause) {
  ChildRun r = RunInChild([] {
    Prepare(0);
    AddExitHook(HookRecord);
    RunError(203);
  });
  // The run-time error message precedes the hook's text, so this searches for it; after a plain
  // Halt the hook's text is the whole output.
  EXPECT_NE(r.out.find("203 1"), std::string::npos) << r.out;
  ChildRun h = RunInChild([] {
    Prepare(0);
    AddExitHook(HookRecord);
    Halt(4);
  });
  EXPECT_EQ(h.out, "4 0");
}

TEST(Console, LinesEndWithCrLf) {
  ChildRun r = RunInChild([] {
    Write("File Table.Sin");
    WriteLn(" not found");
    WriteLn();
    Halt(1);
  });
  EXPECT_EQ(r.out, "File Table.Sin not found\r\n\r\n");
  EXPECT_EQ(r.exit_code, 1);
}

TEST(Console, EchoesOnTheMachineScreenWhenOn) {
  ChildRun r = RunInChild([] {
    BootTestMachine();
    machine::BiosSetMode(0x03);
    SetConsoleEcho(true);
    WriteLn("OK");
    const machine::VgaState& v = machine::State().vga;
    // Text cells are character and attribute pairs; the line end moved the
    // cursor to the start of the next row.
    std::printf("%c%c %u %u", v.planes[0][0], v.planes[0][2], unsigned(v.cursor_row),
                unsigned(v.cursor_col));
  });
  // The first OK and its line end are the program's own output; the rest is read back from the
  // screen, with the cursor at row 1, column 0.
  EXPECT_EQ(r.out, "OK\r\nOK 1 0");
}

TEST(WindowClosed, SaysSoOnStandardErrorWithCode130) {
  ChildRun r = RunInChild([] {
    Prepare(0);
    AddExitHook(HookA);
    WindowClosed();
  });
  EXPECT_EQ(r.err, "Window closed: OBJECTS stopped.\n");
  EXPECT_EQ(r.out, "A");
  EXPECT_EQ(r.exit_code, 130);
}

TEST(LoadLayout, PspAtTheBottomOfFreeMemoryThenImageStackHeap) {
  ProgramInfo info{"OBJECTS", true, 16384, true, 64000, 0};
  // A0000h less 8A000h is 16000h, already a paragraph boundary, and 64000 is a multiple of 16, so
  // no rounding shows in this case.
  LoadLayout l = ComputeLoadLayout(info, 565248);  // 552K: A0000h - 8A000h
  ASSERT_TRUE(l.fits);
  EXPECT_EQ(l.psp, 0x16000u);
  EXPECT_EQ(l.image_org, 0x16100u);
  EXPECT_EQ(l.stack_org, 0x16100u + 64000u);
  EXPECT_EQ(l.heap_org, 0x16100u + 64000u + 16384u);
  EXPECT_EQ(l.heap_end, 0xA0000u);
}

TEST(LoadLayout, RoundsToParagraphsAndLeavesNoHeapWhenAsked) {
  ProgramInfo info{"LAUNCHER", false, 8192, false, 1, 0, 608};
  // Five bytes less put the bottom at 0x16005, which rounds up to 0x16010.
  LoadLayout l = ComputeLoadLayout(info, 565248 - 5);
  ASSERT_TRUE(l.fits);
  EXPECT_EQ(l.psp, 0x16010u);  // rounded up: no more than the given amount is free
  EXPECT_EQ(l.stack_org, l.image_org + 16 + 608);  // the image's paragraph, then the data
  EXPECT_EQ(l.heap_org, l.stack_org + 8192);
  // Without a heap the program's memory block ends where its stack ends.
  EXPECT_EQ(l.heap_end, l.heap_org);
}

TEST(LoadLayout, TooLittleMemoryDoesNotFit) {
  ProgramInfo info{"OBJECTS", true, 16384, true, 64000, 0};
  EXPECT_FALSE(ComputeLoadLayout(info, 70000).fits);
  // Exactly enough: the 80640 bytes of PSP, image and stack end at A0000h, which counts as fitting
  // although the heap is empty.
  EXPECT_TRUE(ComputeLoadLayout(info, 256 + 64000 + 16384).fits);
  // More than there is: the program starts right above DOS.
  EXPECT_EQ(ComputeLoadLayout(info, 0xFFFFFFFF).psp, kLowestLoad);
}

// Has to run before RunProgram boots the machine, and inside the child, so that the test process
// keeps its own environment.
void QuietMachine() {
  setenv("VPC_DISPLAY", "none", 1);
  setenv("VPC_CLOCK", "deterministic", 1);
  unsetenv("VPC_MACHINE");
}

void ProgramBody() {
  char line[64];
  // Read before anything is allocated, so it shows the full size of the heap.
  std::snprintf(line, sizeof line, "heap %u", unsigned(MemAvail()));
  WriteLn(line);
  AddExitHook(HookA);
  const uint8_t data[4] = {9, 8, 7, 6};
  // The first data placed starts at offset 0 of its segment, and its first byte is 9, which gives
  // the line "static 0 9".
  machine::FarPtr p = PlaceStatic(data, 4);
  std::snprintf(line, sizeof line, "static %u %u", unsigned(p.off), unsigned(*machine::HostPtr(p)));
  WriteLn(line);
}

TEST(RunProgram, RunsMainWithTheHeapAndEndsWithZero) {
  ChildRun r = RunInChild([] {
    QuietMachine();
    setenv("VPC_MEM_FREE", "552K", 1);
    RunProgram({"OBJECTS", false, 16384, true, 16, 0x1000}, ProgramBody);
  });
  // 552K free puts the PSP at 0x16000; what follows PSP, 16 bytes of image and the stack is heap,
  // 548592 bytes.
  uint32_t heap = 0xA0000 - (0x16000 + 256 + 16 + 16384);
  char expect[96];
  std::snprintf(expect, sizeof expect, "heap %u\r\nstatic 0 9\r\nA", unsigned(heap));
  EXPECT_EQ(r.out, expect);
  EXPECT_EQ(r.exit_code, 0);
}

TEST(RunProgram, AProgramThatDoesNotFitIsNotStarted) {
  ChildRun r = RunInChild([] {
    QuietMachine();
    // 20480 bytes are far below the 80640 needed, so RunProgram exits with 8 before it calls main.
    setenv("VPC_MEM_FREE", "20K", 1);
    RunProgram({"OBJECTS", false, 16384, true, 64000, 0}, [] { std::printf("main ran"); });
  });
  EXPECT_EQ(r.out, "Program too big to fit in memory\r\n");
  EXPECT_EQ(r.exit_code, 8);
}

TEST(RunProgram, AClosedWindowEndsTheProgramThroughItsExitHooks) {
  // An array and not a literal pointer, since mkdtemp writes the final name into it.
  char tmpl[] = "/tmp/runtime_machine_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string file = std::string(tmpl) + "/machine";
  ChildRun r = RunInChild([&] {
    QuietMachine();
    // These two come after QuietMachine, which would otherwise set the display back to none and
    // remove the machine file's name.
    setenv("VPC_DISPLAY", "shared", 1);
    setenv("VPC_MACHINE", file.c_str(), 1);
    RunProgram({"PHONG", false, 16384, true, 0, 0}, [] {
      AddExitHook(HookA);
      // As the front end stops a program whose window it closed.
      machine::RequestSharedQuit(machine::State().display);
      // Raising the signal only notes it; the poll below acts on it. The quit request is already
      // set by then, so Stopped goes to WindowClosed and the code is 130, not 143.
      std::raise(SIGTERM);
      machine::Poll();
      std::printf("went on");
    });
  });
  EXPECT_EQ(r.err, "Window closed: PHONG stopped.\n");
  EXPECT_EQ(r.out, "A");
  EXPECT_EQ(r.exit_code, 130);
  std::system(("rm -rf " + std::string(tmpl)).c_str());
}

// Carries the signal number into the program body, which cannot capture the loop variable.
int g_signal = 0;

TEST(RunProgram, AStopSignalEndsTheProgramThroughItsExitHooksWithOneLine) {
  struct Case {
    int sig;
    const char* line;
    int code;
  } cases[] = {{SIGINT, "Interrupted: PHONG stopped.\n", 130},
               {SIGTERM, "Terminated: PHONG stopped.\n", 143},
               {SIGHUP, "Hung up: PHONG stopped.\n", 129}};
  for (const Case& c : cases) {
    ChildRun r = RunInChild([&] {
      QuietMachine();
      g_signal = c.sig;
      RunProgram({"PHONG", false, 16384, true, 0, 0}, [] {
        AddExitHook(HookA);
        std::raise(g_signal);
        machine::Poll();
        std::printf("went on");
      });
    });
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "A");
    EXPECT_EQ(r.exit_code, c.code);
  }
}

TEST(RunProgram, WithoutHeapTheFirstRequestFails) {
  ChildRun r = RunInChild([] {
    QuietMachine();
    RunProgram({"LAUNCHER", false, 8192, false, 0, 0x1000}, [] { GetMem(1); });
  });
  EXPECT_EQ(r.exit_code, 203);
  // Only the start is compared, because the offset after the colon depends on where GetMem was
  // called.
  EXPECT_EQ(r.out.rfind("Runtime error 203 at 1000:", 0), 0u) << r.out;
}

}  // namespace
}  // namespace runtime

namespace runtime {
namespace {

void PrintTail() {
  std::string tail = CommandTail();
  // With 552K free the PSP lies at 0x16000, and the command tail is at 80h within it.
  const uint8_t* psp_tail = machine::Memory() + 0x16000 + 0x80;
  std::printf("%u %d %d %zu", unsigned(uint8_t(tail[0])),
              std::memcmp(psp_tail, tail.data(), tail.size()) == 0,
              std::getenv("VPC_CMDTAIL") == nullptr, GetEnv("VPC_CMDTAIL").size());
}

TEST(RunProgram, TakesTheCommandTailIntoThePspAndOutOfTheEnvironment) {
  ChildRun r = RunInChild([] {
    QuietMachine();
    setenv("VPC_MEM_FREE", "552K", 1);
    setenv("VPC_CMDTAIL", "032F43200D", 1);  // "/C " and CR
    RunProgram({"GORMLINT", false, 16384, true, 0, 0}, PrintTail);
  });
  // The leading 3 is the tail's length byte, which leaves out the CR; then the PSP copy matches,
  // the variable is gone from the environment, and GetEnv gives an empty string.
  EXPECT_EQ(r.out, "3 1 1 0");
  EXPECT_EQ(r.exit_code, 0) << r.out;
}

}  // namespace
}  // namespace runtime
