#include "machine/stop.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "machine/clock_internal.h"
#include "machine/core_testing.h"
#include "machine/interrupts.h"

namespace machine {
namespace {

int g_raise = 0;      // the signal the timer handler raises, once
int g_taken = 0;      // calls of the stop handler
int g_taken_sig = 0;  // the signal it was called with
bool g_taken_in_poll = true;

void RaiseOnTick() {
  if (g_raise == 0) return;
  std::raise(g_raise);
  g_raise = 0;
}

void Record(int sig) {
  ++g_taken;
  g_taken_sig = sig;
  g_taken_in_poll = InPoll();
  // As the exit hooks do: another signal and more poll points while the
  // stop is being taken do not take it again.
  std::raise(SIGINT);
  Poll();
}

class StopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::BootDeterministic();
    CatchStopSignals();
    g_taken = g_taken_sig = 0;
    g_taken_in_poll = true;
  }
  void TearDown() override { SetStopHandler(nullptr); }
};

TEST_F(StopTest, ASignalDuringAnEventIsTakenAtTheNextPollPointOnce) {
  struct Case {
    int sig;
    const char* words;
  } cases[] = {{SIGINT, "interrupted"}, {SIGTERM, "terminated"}, {SIGHUP, "hung up"}};
  SetIntVec(0x1C, RegisterHandler(RaiseOnTick));
  SetStopHandler(Record);
  for (const Case& c : cases) {
    g_taken = 0;
    g_raise = c.sig;
    WaitNs(60'000'000);  // the first timer tick comes after 55 ms
    EXPECT_EQ(g_taken, 1) << c.words;
    EXPECT_EQ(g_taken_sig, c.sig);
    EXPECT_FALSE(g_taken_in_poll) << "taken inside the timer interrupt";
    EXPECT_EQ(StopSignal(), 0) << "the handler returned: the program goes on";
    EXPECT_STREQ(StopSignalWords(c.sig), c.words);
  }
}

TEST_F(StopTest, WithoutAHandlerTheSignalIsOnlyNoted) {
  std::raise(SIGTERM);
  std::raise(SIGINT);
  Poll();
  EXPECT_EQ(StopSignal(), SIGTERM) << "the first signal counts";
  EXPECT_EQ(g_taken, 0);
  SetStopHandler(Record);
  Poll();
  EXPECT_EQ(g_taken, 1);
  EXPECT_EQ(g_taken_sig, SIGTERM);
}

pid_t SleepingChild() {
  const pid_t pid = fork();
  if (pid == 0) {
    for (;;) pause();
  }
  return pid;
}

TEST_F(StopTest, ASignalThatCameBeforeTheSleepEndsTheWaitForAChild) {
  const pid_t child = SleepingChild();
  ASSERT_GT(child, 0);
  // Held back, the signal is pending when the wait begins: the wait must let
  // it in and end, although the child goes on.
  sigset_t term, old;
  sigemptyset(&term);
  sigaddset(&term, SIGTERM);
  sigprocmask(SIG_BLOCK, &term, &old);
  std::raise(SIGTERM);
  EXPECT_EQ(StopSignal(), 0);
  WaitChildOrStop(child, -1, true);
  EXPECT_EQ(StopSignal(), SIGTERM);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, WNOHANG), 0) << "the child is still there";
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
}

TEST_F(StopTest, TheEndOfTheChildEndsTheWait) {
  const pid_t child = fork();
  if (child == 0) _exit(7);
  WaitChildOrStop(child, -1, false);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WNOHANG), child);
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

// A child that asked for a signal when its parent ends gets it when the
// parent is killed; one whose parent is gone already is told so.
TEST(EndWithParentTest, TheChildGetsTheSignalWhenItsParentIsKilled) {
  const pid_t keeper = fork();
  if (keeper == 0) {
    if (EndWithParent(getppid() + 1, SIGTERM)) _exit(10);
    prctl(PR_SET_CHILD_SUBREAPER, 1);  // the orphan comes to this process
    int ready[2];
    if (pipe(ready) != 0) _exit(11);
    const pid_t parent = fork();
    if (parent == 0) {
      const pid_t me = getpid();
      if (fork() == 0) {
        std::signal(SIGTERM, SIG_DFL);
        if (!EndWithParent(me, SIGTERM)) _exit(12);
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(13);
        for (;;) pause();
      }
      for (;;) pause();
    }
    char c = 0;
    if (read(ready[0], &c, 1) != 1) _exit(14);
    kill(parent, SIGKILL);
    int status = 0;
    waitpid(parent, &status, 0);
    const pid_t orphan = wait(&status);
    _exit(orphan > 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM ? 0 : 15);
  }
  int status = 0;
  ASSERT_EQ(waitpid(keeper, &status, 0), keeper);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace machine
