// Runs a body in a forked child and collects its output and exit code.
#include "runtime/testing.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "machine/config.h"
#include "machine/state.h"

namespace runtime {
namespace {

// Reads both pipes until both are closed, so that a child filling one pipe
// never blocks while the parent waits on the other.
void Drain(int out_fd, int err_fd, std::string& out, std::string& err) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

ChildRun RunInChild(std::function<void()> body) {
  ChildRun run;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return run;
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    dup2(out_pipe[1], 1);
    dup2(err_pipe[1], 2);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    body();
    std::fflush(nullptr);
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(0);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  Drain(out_pipe[0], err_pipe[0], run.out, run.err);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  if (WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.exit_code = 128 + WTERMSIG(status);
  return run;
}

ChildRun RunExecutable(const std::string& exe, const std::string& dir,
                       const std::vector<std::string>& env, const std::vector<std::string>& args) {
  return RunInChild([&] {
    std::vector<std::string> entries = env, words = args;
    std::vector<char*> envp, argv = {const_cast<char*>(exe.c_str())};
    for (std::string& e : entries) envp.push_back(e.data());
    for (std::string& w : words) argv.push_back(w.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    if (chdir(dir.c_str()) != 0) _exit(120);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(121);
  });
}

void BootTestMachine() {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  machine::BootForTest(cfg);
}

}  // namespace runtime
