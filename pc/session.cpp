#include "pc/session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/display_shared.h"
#include "machine/interrupts.h"
#include "machine/quote.h"
#include "machine/recorder.h"
#include "machine/state.h"
#include "machine/stop.h"
#include "machine/timer.h"
#include "pc/catchup.h"
#include "pc/front_window.h"
#include "pc/run_directory.h"

extern char** environ;

namespace pc {
namespace {

// A path given relative to our directory, as the programs (which run in the
// data directory) must see it.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

// The trace and the snapshots go where they would go from our directory, not
// into the data directory the programs run in: a relative trace must also be
// the file this run starts. Without a snapshot directory, "." is ours.
void MakeOutputPathsAbsolute(std::vector<std::string>& env) {
  bool snap_dir = false;
  for (std::string& s : env) {
    for (const std::string_view name : {"VPC_TRACE=", "VPC_SNAP_DIR="}) {
      if (!s.starts_with(name) || s.size() == name.size()) continue;
      snap_dir = snap_dir || name == "VPC_SNAP_DIR=";
      s = std::string(name) + Absolute(s.substr(name.size()));
    }
  }
  if (!snap_dir) env.push_back("VPC_SNAP_DIR=" + Absolute("."));
}

// The environment of the children: ours with the options' settings on top.
std::vector<std::string> ChildEnvironment(const Options& o, const std::string& machine_file,
                                          const std::string& comspec, bool window) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string s = *e;
    if (s.rfind("VPC_MACHINE=", 0) == 0 || s.rfind("VPC_DISPLAY=", 0) == 0 ||
        s.rfind("COMSPEC=", 0) == 0) {
      continue;
    }
    env.push_back(s);
  }
  for (const std::string& s : o.env) env.push_back(s);
  if (o.command == "show") MoveSongStartToCatchUp(env);
  env.push_back("VPC_MACHINE=" + machine_file);
  env.push_back(std::string("VPC_DISPLAY=") + (window ? "shared" : "none"));
  env.push_back("COMSPEC=" + comspec);
  MakeOutputPathsAbsolute(env);
  return env;
}

void ApplyToOwnEnvironment(const std::vector<std::string>& env) {
  for (const std::string& s : env) {
    size_t eq = s.find('=');
    if (eq != std::string::npos) setenv(s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), 1);
  }
}

pid_t Spawn(const Program& p, const std::vector<std::string>& env, const std::string& cwd) {
  const pid_t parent = getpid();
  // The messages are made before the fork: the child only execs or says why not.
  const std::string dir_shown = machine::QuoteValue(cwd), exe_shown = machine::QuoteValue(p.path);
  pid_t pid = fork();
  if (pid != 0) return pid;
  // The program never outlives the front end, even one that was killed.
  if (!machine::EndWithParent(parent, SIGTERM)) _exit(128 + SIGTERM);
  if (chdir(cwd.c_str()) != 0) {
    std::fprintf(stderr, "pc: cannot enter the data directory %s\n", dir_shown.c_str());
    _exit(127);
  }
  std::vector<char*> envp;
  for (const std::string& s : env) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(p.path.c_str()), nullptr};
  machine::KeepHoldAcrossExec();
  execve(p.path.c_str(), argv, envp.data());
  std::fprintf(stderr, "pc: cannot start %s\n", exe_shown.c_str());
  _exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// A program asked to stop ends at its next poll point through its exit
// hooks; one that has not after a few seconds is killed.
constexpr int64_t kPatienceMs = 3000;

// Why the running program is being stopped from outside, and how far that is.
struct Stopping {
  bool closed = false;  // the window was closed
  int signal = 0;       // or pc got this stop signal
  bool asked = false;   // the program was asked to stop
  bool killed = false;  // it did not stop in time and was killed
  int64_t kill_at_ms = 0;
};

// Asks the program to stop as pc was asked: for a closed window the quit
// flag and SIGTERM (the program then says the window was closed), else the
// signal pc got. Returns how long the caller may sleep before it looks again
// (-1: until the program ends).
int StopProgram(pid_t pid, Stopping& s) {
  if (!s.asked) {
    if (s.closed) machine::RequestSharedQuit(machine::State().display);
    kill(pid, s.closed ? SIGTERM : s.signal);
    s.asked = true;
    s.kill_at_ms = machine::HostSteadyMs() + kPatienceMs;
  }
  if (s.killed) return -1;
  const int64_t left = s.kill_at_ms - machine::HostSteadyMs();
  if (left > 0) return int(left);
  kill(pid, SIGKILL);
  s.killed = true;
  return -1;
}

// Waits for the program's end, serving the window meanwhile; returns its
// exit code. A closed window or a stop signal to pc stops the program.
int WaitServing(pid_t pid, bool window, Stopping& s) {
  int status = 0;
  while (true) {
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // Ctrl+C reaches the program as well, which may have ended on it
      // before pc looked.
      if (!s.asked) s.signal = machine::StopSignal();
      return ExitCodeOf(status);
    }
    if (r < 0 && errno != EINTR) return 127;
    ShowCatchUpProgress();
    if (!s.asked) {
      s.signal = machine::StopSignal();
      s.closed = s.signal == 0 && window && !ServiceFrontWindow();
    }
    int wait_ms = s.signal != 0 || s.closed ? StopProgram(pid, s) : -1;
    if (window) {
      WaitForFrontWindow();
    } else {
      // The progress line moves on while the catch-up lasts.
      if (CatchUpPending() && (wait_ms < 0 || wait_ms > 10)) wait_ms = 10;
      machine::WaitChildOrStop(pid, wait_ms, !s.asked);
    }
  }
}

// A program that was ended from outside may leave the timer fast and its
// handler on interrupt 1Ch; put the machine back to normal. Straight to the
// timer, not over the bus: a bus access is a poll point, and pc does not run
// the machine's events (retraces with their trace lines and window flag,
// timer interrupts into a handler of the program's) in its own process.
void RestoreTimer() {
  machine::PitWrite(0x43, 0x34);
  machine::PitWrite(0x40, 0x00);
  machine::PitWrite(0x40, 0x00);
  machine::SetIntVec(0x1C, machine::BiosDummyHandler());
}

// After a program could not write the trace (it said so), the rest of the
// run goes on without it.
void DropTrace(std::vector<std::string>& env) {
  std::erase_if(env, [](const std::string& s) { return s.rfind("VPC_TRACE=", 0) == 0; });
}

// Runs the programs one after another until one fails or the run is
// stopped; returns the run's exit code.
int RunEach(const std::vector<Program>& programs, std::vector<std::string> env,
            const std::string& data_dir, bool window) {
  bool trace_failed = false;
  for (const Program& p : programs) {
    if (const int sig = machine::StopSignal()) {
      EndCatchUpProgress();
      std::fprintf(stderr, "pc: %s; the run stops before %s\n", machine::StopSignalWords(sig),
                   p.name.c_str());
      return 128 + sig;
    }
    Stopping s;
    int code = WaitServing(Spawn(p, env, data_dir), window, s);
    if (code == machine::kTraceFailedExitCode && !s.asked && s.signal == 0) {
      trace_failed = true;
      DropTrace(env);
      code = 0;
    }
    if (s.asked || s.signal != 0 || code != 0 || &p == &programs.back()) EndCatchUpProgress();
    if (s.asked || code != 0) RestoreTimer();
    if (s.closed) {
      std::fprintf(stderr, "pc: the window was closed; %s was stopped\n", p.name.c_str());
      return code;
    }
    if (s.signal != 0) {
      std::fprintf(stderr, "pc: %s; %s was stopped\n", machine::StopSignalWords(s.signal),
                   p.name.c_str());
      return 128 + s.signal;
    }
    if (code != 0) {
      std::fprintf(stderr, "pc: %s ended with exit code %d; the run stops here\n", p.name.c_str(),
                   code);
      return code;
    }
  }
  return trace_failed ? machine::kTraceFailedExitCode : 0;
}

}  // namespace

int RunPrograms(const Options& o, const std::vector<Program>& programs) {
  // From here on Ctrl+C, SIGTERM and SIGHUP stop the run in order.
  machine::CatchStopSignals();
  RunDirectory dir;
  if (!dir.Make()) {
    const int err = errno;
    std::fprintf(stderr, "pc: cannot make a run directory in %s: %s\n",
                 machine::QuoteValue(RunDirectory::Base()).c_str(), std::strerror(err));
    return 2;
  }
  // The command interpreter stand-in under a short name: the launcher cuts
  // the interpreter's path to 79 characters, as DOS did.
  std::string comspec = dir.path() + "/COMMAND.COM";
  std::string command_bin = BuildRoot() + "/pc/command";
  if (symlink(command_bin.c_str(), comspec.c_str()) != 0) comspec = command_bin;

  bool window = o.window || (!o.headless && getenv("DISPLAY") != nullptr);
  std::string machine_file =
      o.machine_file.empty() ? dir.path() + "/machine" : Absolute(o.machine_file);
  std::vector<std::string> env = ChildEnvironment(o, machine_file, comspec, window);
  std::vector<std::string> vpc;
  for (const std::string& s : env) {
    if (s.rfind("VPC_", 0) == 0) vpc.push_back(s);
  }
  machine::Config cfg;
  if (std::string err = machine::ParseConfig(vpc, cfg); !err.empty()) {
    std::fprintf(stderr, "pc: %s\n", err.c_str());
    return 2;
  }
  if (std::string err = o.command == "show" ? CheckShowCatchUp(cfg) : ""; !err.empty()) {
    std::fprintf(stderr, "pc: %s\n", err.c_str());
    return 2;
  }
  // The run starts the trace; each of its programs continues it.
  if (!cfg.trace_path.empty()) {
    if (std::string err = machine::StartTrace(cfg.trace_path); !err.empty()) {
      std::fprintf(stderr, "pc: %s\n", err.c_str());
      return 2;
    }
  }
  ApplyToOwnEnvironment(vpc);
  machine::Boot();  // holds the machine file until we exit
  if (window && !OpenFrontWindow()) window = false;
  // Again: with the hold on the machine file the children share.
  env = ChildEnvironment(o, machine_file, comspec, window);
  std::string data_dir = o.data_dir.empty() ? BuildRoot() + "/data" : o.data_dir;
  StartCatchUpProgress(cfg);
  const int code = RunEach(programs, env, data_dir, window);
  if (window) CloseFrontWindow();
  return code;
}

}  // namespace pc
