// LAUNCHER run as a program: the command interpreter it starts from COMSPEC,
// the tail the child sees, the path cut to 79 characters, the exact name
// match, and exit code 0 whatever happened; then the credits started through
// the command interpreter stand-in, and through the front end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/state.h"
#include "objects/testkit.h"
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

TEST(LauncherTest, ChildSeesTheFifteenCharacterTailAndCr) {
  ScratchDir dir;
  const runtime::ChildRun run = RunLauncher(dir, {std::string("COMSPEC=") + TAIL_CHILD_EXE});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, Hex(std::string(1, char(15)) + kTail + "\r") + "\n");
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
  EXPECT_EQ(run.out, Hex(std::string(1, char(15)) + kTail + "\r") + "\n");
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
  env.insert(env.end(),
             {"VPC_SONG_START=72:50", "VPC_SONG_FACTOR=4", "VPC_TRACE=" + dir.path + "/trace.txt",
              std::string("COMSPEC=") + COMMAND_EXE});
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

TEST(LauncherTest, FrontEndRunsTheLauncherToItsEnd) {
  ScratchDir dir;
  const runtime::ChildRun run =
      runtime::RunExecutable(PC_EXE, dir.path, {"PATH=/usr/bin:/bin"},
                             {"--fast", "--headless", "--song-start=72:50", "--song-factor=4",
                              "--trace=" + dir.path + "/t.txt", "run", "launcher"});
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  const std::vector<uint8_t> trace = objects_test::ReadFile(dir.path + "/t.txt");
  EXPECT_NE(std::string(trace.begin(), trace.end()).find("pos=82:"), std::string::npos);
}

}  // namespace
