// Test helper: runs code in a child process and collects what it
// printed and how it ended, so that tests can check exit codes and exact
// messages of code that halts the program.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace runtime {

struct ChildRun {
  int exit_code = -1;  // the child's exit code; 128 + signal number when killed
  std::string out;     // everything the child wrote to standard output
  std::string err;     // everything it wrote to standard error
};

// Forks; the child runs body with stdout and stderr redirected into pipes and
// exits with 0 if body returns. The parent waits for it and returns the result.
ChildRun RunInChild(std::function<void()> body);

// Runs an executable as a program would be started: in directory dir, with
// exactly the environment given (NAME=VALUE entries) and the arguments given.
ChildRun RunExecutable(const std::string& exe, const std::string& dir,
                       const std::vector<std::string>& env,
                       const std::vector<std::string>& args = {});

// A child that runs while the test acts on it (sends it a signal, looks at
// its files), started as RunInChild or RunExecutable start theirs. With
// own_group it leads a process group of its own, as a shell starts a job,
// so that a signal can go to the whole group as a terminal sends Ctrl+C.
struct StartedChild {
  pid_t pid = -1;
  int out_fd = -1, err_fd = -1;
  bool own_group = false;
};
StartedChild StartInChild(std::function<void()> body, bool own_group = false);
StartedChild StartExecutable(const std::string& exe, const std::string& dir,
                             const std::vector<std::string>& env,
                             const std::vector<std::string>& args, bool own_group = false);
// Collects what the child printed until it and every process that shares
// its output have ended, then how it ended. When limit_s is positive and
// the child is not done by then, it (its group, with own_group) is killed,
// so that a child that does not end fails the test instead of hanging it.
ChildRun FinishChild(StartedChild& child, int limit_s = 0);

// A short path to an executable for a child started through the
// load-and-execute service, which cuts a program's path to 79 characters as
// DOS did: the build's own path may be longer (a clone at any depth). The
// link lives in a scratch directory under /tmp, removed with the object.
struct ShortLink {
  explicit ShortLink(const std::string& target, const std::string& name = "PROGRAM.EXE");
  ~ShortLink();
  ShortLink(const ShortLink&) = delete;
  ShortLink& operator=(const ShortLink&) = delete;
  std::string path;  // empty when the link could not be made

 private:
  std::string dir_;
};

// A scratch directory under /tmp (/tmp/PREFIX-XXXXXX), removed with all it
// holds when the object goes.
struct ScratchDir {
  explicit ScratchDir(const std::string& prefix = "scratch");
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string path;  // "/tmp" when it could not be made
};

// The whole of a file ("" when it cannot be read).
std::string ReadWholeFile(const std::string& path);

// A fresh private machine for a test: deterministic clock, no display sink,
// otherwise the default configuration.
void BootTestMachine();
// The same on the machine in file, attached as a run attaches it (this
// process then holds the file, as a run does while it lasts).
void AttachTestMachine(const std::string& file);

}  // namespace runtime
