// Runs a body in a forked child and collects its output and exit code.
#include "runtime/testing.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/state.h"

namespace runtime {
namespace {

// Reads both pipes until both are closed, so that a child filling one pipe
// never blocks while the parent waits on the other. Past the deadline (when
// there is one) the child is killed, and reading goes on to the end.
void Drain(const StartedChild& c, int64_t deadline_ms, std::string& out, std::string& err) {
  pollfd fds[2] = {{c.out_fd, POLLIN, 0}, {c.err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  // A pipe reports its end only when every process holding its write side has closed it, so output
  // from the child's own children is collected too.
  while (open > 0) {
    int wait_ms = -1;
    if (deadline_ms > 0) {
      wait_ms = int(std::max<int64_t>(deadline_ms - machine::HostSteadyMs(), 0));
      if (wait_ms == 0) {
        // A negative pid addresses the whole process group. Clearing the deadline makes this
        // happen once; polling then waits without limit for the pipes to close.
        kill(c.own_group ? -c.pid : c.pid, SIGKILL);
        deadline_ms = 0;
        wait_ms = -1;
      }
    }
    // A timeout or an interrupted poll goes round again, where the time left is worked out afresh.
    if (poll(fds, 2, wait_ms) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report only a hang-up, so any event leads to a read; its 0 then marks
      // the end.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll skips entries with a negative descriptor, so the other pipe can be read on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

StartedChild StartInChild(std::function<void()> body, bool own_group) {
  StartedChild c;
  int out_pipe[2], err_pipe[2];
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return c;
  // Text still buffered at the fork would be copied into the child and turn up in its captured
  // output.
  std::fflush(nullptr);
  std::cout.flush();
  std::cerr.flush();
  pid_t pid = fork();
  if (pid < 0) return c;
  if (pid == 0) {
    if (own_group) setpgid(0, 0);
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
    // Skips the exit handlers and static destructors inherited from the test runner, which is why
    // the streams are flushed by hand just before.
    std::_Exit(0);
  }
  // Also here, so that a signal sent to the group right away finds it.
  if (own_group) setpgid(pid, pid);
  c.own_group = own_group;
  // The parent must give up its write ends, or Drain would never see the end of either pipe.
  close(out_pipe[1]);
  close(err_pipe[1]);
  c.pid = pid;
  c.out_fd = out_pipe[0];
  c.err_fd = err_pipe[0];
  return c;
}

ChildRun FinishChild(StartedChild& c, int limit_s) {
  ChildRun run;
  // Holds for a child that could not be started and for one already collected; the result keeps
  // exit code -1.
  if (c.pid < 0) return run;
  // Output is drained before waiting, since a child blocked on a full pipe would never end. A
  // limit of 0 passes on as no deadline.
  Drain(c, limit_s > 0 ? machine::HostSteadyMs() + int64_t(limit_s) * 1000 : 0, run.out, run.err);
  int status = 0;
  while (waitpid(c.pid, &status, 0) < 0) {
    if (errno != EINTR) return run;
  }
  // The system may reuse the id once it has been waited for, so a second call must not act on it.
  c.pid = -1;
  // A child killed at the deadline gives 128 + 9 = 137.
  if (WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.exit_code = 128 + WTERMSIG(status);
  return run;
}

ChildRun RunInChild(std::function<void()> body) {
  StartedChild c = StartInChild(std::move(body));
  return FinishChild(c);
}

StartedChild StartExecutable(const std::string& exe, const std::string& dir,
                             const std::vector<std::string>& env,
                             const std::vector<std::string>& args, bool own_group) {
  // Capturing by reference is enough: the body runs in the forked child's copy of this stack
  // frame, before StartInChild could return there.
  return StartInChild(
      [&] {
        // execve wants writable character pointers, hence the copies; they are not resized after
        // the pointers are taken.
        std::vector<std::string> entries = env, words = args;
        std::vector<char*> envp, argv = {const_cast<char*>(exe.c_str())};
        for (std::string& e : entries) envp.push_back(e.data());
        for (std::string& w : words) argv.push_back(w.data());
        envp.push_back(nullptr);
        argv.push_back(nullptr);
        // 120 tells a directory that could not be entered from 121, a program that could not be
        // started. A relative exe is looked up from dir, as the change comes first.
        if (chdir(dir.c_str()) != 0) _exit(120);
        // As a shell starts a program: the stop signals at their defaults,
        // whatever the test runner was started with.
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
        execve(exe.c_str(), argv.data(), envp.data());
        _exit(121);
      },
      own_group);
}

ChildRun RunExecutable(const std::string& exe, const std::string& dir,
                       const std::vector<std::string>& env, const std::vector<std::string>& args) {
  StartedChild c = StartExecutable(exe, dir, env, args);
  return FinishChild(c);
}

ShortLink::ShortLink(const std::string& target, const std::string& name) {
  char templ[] = "/tmp/vpc-link-XXXXXX";
  // On failure path and dir_ both stay empty, and the destructor has nothing to do.
  if (!mkdtemp(templ)) return;
  dir_ = templ;
  const std::string link = dir_ + "/" + name;
  if (symlink(target.c_str(), link.c_str()) == 0) path = link;
}

ShortLink::~ShortLink() {
  if (dir_.empty()) return;
  // unlink removes the link, not its target, and must come first because rmdir takes only an empty
  // directory.
  if (!path.empty()) unlink(path.c_str());
  rmdir(dir_.c_str());
}

ScratchDir::ScratchDir(const std::string& prefix) {
  std::string templ = "/tmp/" + prefix + "-XXXXXX";
  // mkdtemp replaces the X's in templ itself, so templ then holds the real name.
  path = mkdtemp(templ.data()) ? templ : "/tmp";
}

ScratchDir::~ScratchDir() {
  // The fallback is the shared /tmp itself, which must not be deleted with its contents.
  if (path == "/tmp") return;
  // With an error code remove_all reports failures there instead of throwing out of a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void BootTestMachine() {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  machine::BootForTest(cfg);
}

void AttachTestMachine(const std::string& file) {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  cfg.machine_file = file;
  machine::AttachForTest(cfg);
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace runtime
