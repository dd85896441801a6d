// Test helper: runs code in a child process and collects what it
// printed and how it ended, so that tests can check exit codes and exact
// messages of code that halts the program.
#pragma once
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

// A fresh private machine for a test: deterministic clock, no display sink,
// otherwise the default configuration.
void BootTestMachine();

}  // namespace runtime
