/*
 * Checks how a machine is created, shared, refused and restarted. Sharing needs two processes,
 * because a run holds the file's lock until it exits or detaches: a forked child changes the
 * machine and ends, and then the parent attaches to the same file. Refusals exit the process with
 * code 2, so they run as death tests.
 */
#include "machine/state.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "machine/core_testing.h"
#include "machine/interrupts.h"
#include "machine/song.h"

namespace machine {
namespace {

Config SharedConfig(const std::string& path) {
  Config cfg = testing::DeterministicConfig();
  cfg.machine_file = path;
  // A start order other than 0 tells a song that was carried over from zeroed memory.
  cfg.song_order = 20;
  return cfg;
}

// Runs body in a child process; returns its exit code.
template <typename F>
int InChild(F body) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    // Leaves without running the exit handlers or flushing the stdio buffers copied from the
    // parent.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal gives -1, so it cannot pass for a clean exit with 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(State, NewMachineIsBootedByTheBios) {
  testing::BootDeterministic();
  const MachineState& m = State();
  EXPECT_EQ(m.magic, kStateMagic);
  EXPECT_EQ(m.size, sizeof(MachineState));
  EXPECT_EQ(m.booted, 1u);
  EXPECT_EQ(m.pit.reload, 65536u);
  EXPECT_TRUE(m.pit.counting);
  EXPECT_EQ(m.mem[0x46C], 0);
  EXPECT_EQ(GetIntVec(0x1C), BiosDummyHandler());
}

TEST(State, LaterProgramContinuesTheSharedMachine) {
  testing::TempMachineFile file;
  const Config cfg = SharedConfig(file.path);
  const int code = InChild([&] {
    AttachForTest(cfg);
    WaitNs(2'000'000'000);
    Memory()[0x7000] = 0x5A;
    SetIntVec(0x1C, FarPtr{0x1234, 0x0010});
  });
  ASSERT_EQ(code, 0);
  // Works only after InChild has waited for the child, whose exit releases the lock. The machine
  // is already booted, so its contents are kept.
  AttachForTest(cfg);
  EXPECT_GE(NowNs(), 2'000'000'000);
  EXPECT_EQ(Memory()[0x7000], 0x5A);
  EXPECT_EQ(SongPosition().order, 20);
  // 2 s / 120 ms is 16.67, so 16 whole rows are done and the order stays 20.
  EXPECT_EQ(SongPosition().row, 16);  // 2 s at 8 1/3 rows a second
  EXPECT_EQ(State().attach_count, 2u);
  EXPECT_EQ(GetIntVec(0x1C), (FarPtr{0x1234, 0x0010}));
}

TEST(StateDeathTest, FileThatIsNotAMachineIsRefusedAndLeftAsItWas) {
  testing::TempMachineFile file;
  // The temporary stream closes at the end of this statement, so all 13 bytes are in the file
  // before the attach.
  std::ofstream(file.path) << "not a machine";
  EXPECT_EXIT(
      AttachForTest(SharedConfig(file.path)), ::testing::ExitedWithCode(2),
      R"re(^VPC_MACHINE: ".*" is not a machine file of this build \(13 bytes, not [0-9]+\); )re"
      R"re(it is left untouched)re");
  std::ifstream in(file.path);
  std::string text;
  std::getline(in, text);
  // The text has no newline, so getline reads to the end of the file; zero bytes added by
  // reserving blocks would make this comparison fail.
  EXPECT_EQ(text, "not a machine");
}

TEST(State, BootForTestStartsAFreshMachineEachTime) {
  testing::BootDeterministic();
  WaitNs(1'000'000'000);
  Memory()[0x7000] = 1;
  testing::BootDeterministic();
  // A bound rather than 0 leaves room for virtual time spent during boot.
  EXPECT_LT(NowNs(), 100'000'000);
  EXPECT_EQ(Memory()[0x7000], 0);
}

TEST(StateDeathTest, UnusableMachineFileIsAConfigurationError) {
  EXPECT_EXIT(AttachForTest(SharedConfig("/nonexistent-dir/machine")), ::testing::ExitedWithCode(2),
              "^VPC_MACHINE: cannot open");
  // The path is quoted harmlessly: a control character in it is escaped.
  EXPECT_EXIT(AttachForTest(SharedConfig("/nonexistent-dir/\x1b[2J\rmachine")),
              ::testing::ExitedWithCode(2),
              "^VPC_MACHINE: cannot open \"/nonexistent-dir/\\\\x1b\\[2J\\\\x0dmachine\": ");
}

}  // namespace
}  // namespace machine
