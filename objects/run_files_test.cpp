// OBJECTS run the way users break it: a FIFO where a data file should be,
// standard output closed, killed while it writes its trace, a trace left by
// an earlier run, a trace that cannot be written. Each child is bounded by an
// alarm, so a run that hangs fails instead of stopping the tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "objects/testkit.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;
using objects_test::ScratchDir;

constexpr unsigned kBoundSeconds = 120;

// The environment of a run from start on a machine file in dir (or on a
// machine of its own), with the trace in dir/trace.txt.
std::vector<std::string> Env(const ScratchDir& dir, const std::string& start,
                             bool machine_file = true) {
  std::vector<std::string> env = {"PATH=/usr/bin:/bin", "VPC_CLOCK=deterministic",
                                  "VPC_DISPLAY=none",   "VPC_SONG_START=" + start,
                                  "VPC_SONG_FACTOR=8",  "VPC_TRACE=" + dir.path + "/trace.txt"};
  if (machine_file) env.push_back("VPC_MACHINE=" + dir.path + "/machine");
  return env;
}

// In a child: becomes OBJECTS in dir with exactly env, bounded by the alarm,
// after before_exec has run there.
[[noreturn]] void ExecObjects(const ScratchDir& dir, std::vector<std::string> env,
                              void (*before_exec)() = nullptr) {
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  if (chdir(dir.path.c_str()) != 0) _exit(120);
  alarm(kBoundSeconds);
  if (before_exec) before_exec();
  char* argv[] = {const_cast<char*>(OBJECTS_EXE), nullptr};
  execve(OBJECTS_EXE, argv, envp.data());
  _exit(121);
}

// Runs OBJECTS in dir in a child whose output is collected.
runtime::ChildRun RunObjects(const ScratchDir& dir, const std::vector<std::string>& env,
                             void (*before_exec)() = nullptr) {
  return runtime::RunInChild([&] { ExecObjects(dir, env, before_exec); });
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> b = objects_test::ReadFile(path);
  return {b.begin(), b.end()};
}

bool IsTraceLine(const std::string& line) {
  static const std::regex re(R"(t=\d+ pos=\d+:\d+ size=\d+x\d+ crc=[0-9a-f]{8})");
  return std::regex_match(line, re);
}

// The trace holds whole trace lines only (at least one); the first bad line
// otherwise.
std::string TraceProblem(const std::string& path) {
  const std::string text = Text(path);
  if (text.empty()) return "empty";
  if (text.back() != '\n') return "ends inside a line: " + text.substr(text.rfind('\n') + 1);
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) {
    const std::string line = text.substr(from, nl - from);
    if (!IsTraceLine(line)) return "line: " + line;
  }
  return "";
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// A FIFO in place of each kind of data file: the loaders refuse it at once
// as a file that cannot be opened. The normals end the program with run-time
// error 5 where a missing file gives 2; the storus part's loader says its
// line; a picture is skipped silently.
TEST(ObjectsFileTest, AFifoForADataFileIsRefusedAtOnce) {
  struct Case {
    const char* file;
    const char* start;
    int exit_code;
    const char* out;  // nullptr: the run-time error line of the missing file, with 005
  };
  const Case cases[] = {
      {"SKULL.NOR", "30:0", 5, nullptr},
      {"STORUS2.NOR", "34:60", 1, "File Storus2.nor not found\r\n"},
      {"THING.PCX", "34:60", 0, ""},
  };
  for (const Case& c : cases) {
    ScratchDir fifo;
    fifo.CopyData({c.file});
    ASSERT_EQ(mkfifo((fifo.path + "/" + c.file).c_str(), 0644), 0);
    const runtime::ChildRun r = RunObjects(fifo, Env(fifo, c.start));
    EXPECT_EQ(r.exit_code, c.exit_code) << c.file << ": " << r.out << r.err;
    std::string want = c.out ? c.out : "";
    if (!c.out) {
      ScratchDir missing;
      missing.CopyData({c.file});
      const runtime::ChildRun m = RunObjects(missing, Env(missing, c.start));
      ASSERT_EQ(m.out.rfind("Runtime error 002 at ", 0), 0u) << m.out;
      want = "Runtime error 005" + m.out.substr(17);
    }
    EXPECT_EQ(r.out, want) << c.file;
  }
}

void CloseStdout() {
  close(1);
}

// Without standard output the console's text goes nowhere, not into the next
// file the program opens (the trace).
TEST(ObjectsFileTest, WithStandardOutputClosedTheTraceHoldsOnlyTraceLines) {
  ScratchDir dir;
  dir.CopyData({"STORUS2.NOR"});
  const runtime::ChildRun r = RunObjects(dir, Env(dir, "34:60"), CloseStdout);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(TraceProblem(dir.path + "/trace.txt"), "");
  EXPECT_EQ(Text(dir.path + "/trace.txt").find("Storus2"), std::string::npos);
}

// A run on a new machine starts the trace afresh: an earlier run's trace,
// even one that ends inside a line, is gone.
TEST(ObjectsFileTest, ARunStartsTheTraceAfresh) {
  ScratchDir dir;
  dir.CopyData();
  { std::ofstream(dir.path + "/trace.txt") << "an earlier run\nt=9 pos=3"; }
  ASSERT_EQ(TraceProblem(dir.path + "/trace.txt"), "ends inside a line: t=9 pos=3");
  const runtime::ChildRun r = RunObjects(dir, Env(dir, "34:60"));
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(TraceProblem(dir.path + "/trace.txt"), "");
}

// A trace that cannot be written: said once, the program runs to its end,
// and ends with 74.
TEST(ObjectsFileTest, ATraceThatCannotBeWrittenIsSaidOnceAndEndsWith74) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ScratchDir dir;
  dir.CopyData();
  std::vector<std::string> env = Env(dir, "34:60", false);
  env.back() = "VPC_TRACE=/dev/full";
  env.push_back("OBJECTS_LOG_PARTS=1");
  const runtime::ChildRun r = RunObjects(dir, env);
  EXPECT_EQ(r.exit_code, 74) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(Count(r.err,
                  "VPC_TRACE: cannot write \"/dev/full\": No space left on device; the run goes "
                  "on without the trace\n"),
            1u)
      << r.err;
  EXPECT_EQ(Count(r.err, "VPC_TRACE"), 1u);
  EXPECT_NE(r.err.find("part PointLogoPart"), std::string::npos) << r.err;
}

bool WaitForBytes(const std::string& path, off_t bytes, pid_t child) {
  for (int waited_ms = 0; waited_ms < int(kBoundSeconds) * 1000; ++waited_ms) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && st.st_size > bytes) return true;
    if (waitpid(child, nullptr, WNOHANG) == child) return false;
    const timespec ms{0, 1'000'000};
    nanosleep(&ms, nullptr);
  }
  return false;
}

// Killed while it writes its trace, at many moments: what is in the file is
// whole lines, each of them a trace line.
TEST(ObjectsFileTest, TraceKilledAtAnyMomentHoldsWholeLines) {
  ScratchDir dir;
  dir.CopyData();
  const std::string trace = dir.path + "/trace.txt";
  const std::vector<std::string> env = Env(dir, "30:0", false);
  for (int i = 0; i < 20; ++i) {
    fs::remove(trace);
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      ExecObjects(dir, env);
    }
    // Some lines in, then a little further each time.
    const bool written = WaitForBytes(trace, 4096 * (i % 4), pid);
    const timespec pause{0, long(i) * 3'000'000};
    nanosleep(&pause, nullptr);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(written) << "run " << i << " wrote no trace";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "run " << i;
    ASSERT_EQ(TraceProblem(trace), "") << "run " << i;
  }
}

}  // namespace
