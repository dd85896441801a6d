// LAUNCHER run as a program: the command interpreter it starts from COMSPEC,
// the tail the child sees, the path cut to 79 characters, the exact name
// match, and exit code 0 whatever happened; then the credits started through
// the command interpreter stand-in, and through the front end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "machine/memory.h"
#include "machine/state.h"
#include "objects/testkit.h"
#include "pc/programs.h"
#include "runtime/testing.h"

namespace {

using objects_test::ScratchDir;

std::string Hex(const std::string& s) {
  std::string out;
  char buf[3];
  for (unsigned char c : s) std::snprintf(buf, sizeof buf, "%02X", c), out += buf;
  return out;
}

std::vector<std::string> BaseEnv(const ScratchDir& dir) {
  return {"VPC_CLOCK=deterministic", "VPC_DISPLAY=none", "VPC_MACHINE=" + dir.path + "/machine"};
}

runtime::ChildRun RunLauncher(const ScratchDir& dir, std::vector<std::string> extra) {
  std::vector<std::string> env = BaseEnv(dir);
  env.insert(env.end(), extra.begin(), extra.end());
  return runtime::RunExecutable(LAUNCHER_EXE, dir.path, env);
}

const std::string kTail = "/C GORMLINT.EXE";

// With the default 552K free, LAUNCHER's PSP is at 16000h. It keeps its PSP
// and the 550 paragraphs its header asks for (608 bytes of data and the
// 8,192-byte stack); the interpreter it starts is loaded right above.
constexpr uint32_t kLauncherPsp = 0x16000;
constexpr uint32_t kLauncherBlock = 256 + 550 * 16;

// What the tail child prints: its tail, and where it was loaded.
std::string TailChildSaw(const std::string& tail) {
  char psp[16];
  std::snprintf(psp, sizeof psp, "psp=%05X\n", unsigned(kLauncherPsp + kLauncherBlock));
  return Hex(std::string(1, char(tail.size())) + tail + "\r") + "\n" + psp;
}

// The launcher cuts COMSPEC to 79 characters: the children are named by
// short links, wherever the build is.
std::string ShortComspec(const runtime::ShortLink& link) {
  EXPECT_FALSE(link.path.empty());
  EXPECT_LE(link.path.size(), 79u);
  return "COMSPEC=" + link.path;
}

// COMSPEC naming the command interpreter stand-in.
std::string CommandComspec() {
  static const runtime::ShortLink command(COMMAND_EXE, "COMMAND.COM");
  return ShortComspec(command);
}

TEST(LauncherTest, ChildSeesTheFifteenCharacterTailAndCr) {
  ScratchDir dir;
  const runtime::ShortLink child(TAIL_CHILD_EXE, "COMMAND.COM");
  const runtime::ChildRun run = RunLauncher(dir, {ShortComspec(child)});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, TailChildSaw(kTail));
}

// A path of exactly 79 characters naming the child, with more after it.
std::string Path79(const ScratchDir& dir) {
  std::string name = dir.path + "/";
  name += std::string(79 - name.size(), 'C');
  std::filesystem::create_symlink(TAIL_CHILD_EXE, name);
  return name;
}

TEST(LauncherTest, ComspecLongerThan79CharactersIsCut) {
  ScratchDir dir;
  const std::string path = Path79(dir);
  ASSERT_EQ(path.size(), 79u);
  const runtime::ChildRun run = RunLauncher(dir, {"COMSPEC=" + path + "XYZ/MORE"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, TailChildSaw(kTail));
}

TEST(LauncherTest, NothingStartedStillEndsWith0) {
  ScratchDir dir;
  const std::string child = std::string("=") + TAIL_CHILD_EXE;
  struct Case {
    const char* what;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {"lower-case name", {"comspec" + child}},
      {"mixed-case name", {"ComSpec" + child}},
      {"no COMSPEC", {}},
      {"empty COMSPEC", {"COMSPEC="}},
      {"wrong path", {"COMSPEC=" + dir.path + "/NOSUCH.COM"}},
      // Room for LAUNCHER's 9,056 bytes, not for the interpreter's 4,096.
      {"no room for the interpreter", {CommandComspec(), "VPC_MEM_FREE=9100"}},
  };
  for (const Case& c : cases) {
    const runtime::ChildRun run = RunLauncher(dir, c.env);
    EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
    EXPECT_EQ(run.out, "") << c.what;
  }
}

TEST(LauncherTest, ChildFailingStillEndsWith0) {
  ScratchDir dir;
  const std::string script = dir.path + "/FAIL.COM";
  {
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("#!/bin/sh\nexit 7\n", f);
    std::fclose(f);
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const runtime::ChildRun run = RunLauncher(dir, {"COMSPEC=" + script});
  EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(LauncherTest, StartsTheCreditsThroughTheCommandInterpreter) {
  ScratchDir dir;
  std::vector<std::string> env = BaseEnv(dir);
  env.insert(env.end(), {"VPC_SONG_START=72:50", "VPC_SONG_FACTOR=4",
                         "VPC_TRACE=" + dir.path + "/trace.txt", CommandComspec()});
  const runtime::ChildRun run = runtime::RunExecutable(LAUNCHER_EXE, dir.path, env);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // The credits ran to order 82 and left text mode behind.
  const std::vector<uint8_t> trace = objects_test::ReadFile(dir.path + "/trace.txt");
  const std::string text(trace.begin(), trace.end());
  EXPECT_NE(text.find("pos=82:"), std::string::npos);
  EXPECT_NE(text.find("pos=73:"), std::string::npos);
  const std::vector<uint8_t> m = objects_test::ReadFile(dir.path + "/machine");
  ASSERT_GE(m.size(), sizeof(machine::MachineState));
  EXPECT_EQ(reinterpret_cast<const machine::MachineState*>(m.data())->vga.bios_mode, 3);
}

// A program segment prefix in the machine's memory, as a program left it.
struct Psp {
  bool present;  // INT 20h at its start
  uint16_t top;  // segment after the program's block
  std::string tail;
  friend bool operator==(const Psp&, const Psp&) = default;
};

Psp PspAt(uint32_t linear) {
  const uint8_t* p = machine::Memory() + linear;
  return {p[0] == 0xCD && p[1] == 0x20, uint16_t(p[2] | p[3] << 8),
          std::string(reinterpret_cast<const char*>(p + 0x80), size_t(p[0x80]) + 2)};
}

std::ostream& operator<<(std::ostream& os, const Psp& p) {
  return os << (p.present ? "PSP" : "no PSP") << " top " << std::hex << p.top << " tail "
            << Hex(p.tail);
}

objects_test::MachineRun RunWithEsc(const std::string& exe, const ScratchDir& dir,
                                    std::vector<std::string> extra) {
  extra.push_back("VPC_KEYS=72:50=01");  // both passes end on Esc
  extra.push_back(CommandComspec());
  return objects_test::RunOnMachine(exe, dir.path, "72:40", 4, extra);
}

TEST(LauncherTest, CreditsThroughTheLauncherAreLoadedAboveItAndTheInterpreter) {
  const std::string empty_tail("\0\r", 2);
  ScratchDir alone_dir;
  const objects_test::MachineRun alone = RunWithEsc(GORMLINT_EXE, alone_dir, {});
  ASSERT_EQ(alone.exit_code, 0) << alone.out << alone.err;
  EXPECT_EQ(PspAt(kLauncherPsp), (Psp{true, 0xA000, empty_tail}));

  ScratchDir dir;
  const objects_test::MachineRun run = RunWithEsc(LAUNCHER_EXE, dir, {});
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  // LAUNCHER's block ends where its PSP says; the credits start above it and
  // the interpreter's resident part, with an empty tail (nothing followed the
  // name on the interpreter's command line), and have the rest up to A0000h:
  // their heap is smaller by exactly those two.
  const uint32_t credits = kLauncherPsp + kLauncherBlock + pc::kInterpreterResidentBytes;
  EXPECT_EQ(PspAt(kLauncherPsp),
            (Psp{true, uint16_t((kLauncherPsp + kLauncherBlock) >> 4), empty_tail}));
  EXPECT_EQ(PspAt(credits), (Psp{true, 0xA000, empty_tail}));
  EXPECT_EQ(machine::State().vga.bios_mode, 3);
}

TEST(LauncherTest, MemoryEnoughForTheCreditsAloneIsNotEnoughThroughTheLauncher) {
  // The credits need 146,432 bytes (PSP, picture, stack, buffer); through the
  // launcher 13,152 more are taken before them.
  const std::string mem = "VPC_MEM_FREE=150000";
  ScratchDir alone_dir;
  const objects_test::MachineRun alone = RunWithEsc(GORMLINT_EXE, alone_dir, {mem});
  EXPECT_EQ(alone.exit_code, 0) << alone.out << alone.err;
  EXPECT_EQ(machine::State().vga.bios_mode, 3);
  ScratchDir dir;
  const objects_test::MachineRun run = RunWithEsc(LAUNCHER_EXE, dir, {mem});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out.rfind("Runtime error 203 at ", 0), 0u) << run.out << run.err;
  EXPECT_EQ(machine::State().vga.bios_mode, 0x13);
}

TEST(LauncherTest, FrontEndRunsTheLauncherToItsEnd) {
  ScratchDir dir;
  const runtime::ChildRun run =
      runtime::RunExecutable(PC_EXE, dir.path, {"PATH=/usr/bin:/bin", "TMPDIR=" + dir.path},
                             {"--fast", "--headless", "--song-start=72:50", "--song-factor=4",
                              "--trace=" + dir.path + "/t.txt", "run", "launcher"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<uint8_t> trace = objects_test::ReadFile(dir.path + "/t.txt");
  EXPECT_NE(std::string(trace.begin(), trace.end()).find("pos=82:"), std::string::npos);
}

}  // namespace
