#include "pc/session.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "machine/config.h"
#include "machine/display_shared.h"
#include "machine/interrupts.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "pc/catchup.h"
#include "pc/front_window.h"

extern char** environ;

namespace pc {
namespace {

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
  return env;
}

void ApplyToOwnEnvironment(const std::vector<std::string>& env) {
  for (const std::string& s : env) {
    size_t eq = s.find('=');
    if (eq != std::string::npos) setenv(s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), 1);
  }
}

pid_t Spawn(const Program& p, const std::vector<std::string>& env, const std::string& cwd) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(cwd.c_str()) != 0) {
    std::fprintf(stderr, "pc: cannot enter the data directory %s\n", cwd.c_str());
    _exit(127);
  }
  std::vector<char*> envp;
  for (const std::string& s : env) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(p.path.c_str()), nullptr};
  machine::KeepHoldAcrossExec();
  execve(p.path.c_str(), argv, envp.data());
  std::fprintf(stderr, "pc: cannot start %s\n", p.path.c_str());
  _exit(127);
}

int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Waits for the child, serving the window meanwhile. Returns its exit code;
// closed is set when the user closed the window (the child is then ended).
int WaitServing(pid_t pid, bool window, bool& closed) {
  // A program asked to stop ends at its next retrace; one that does not
  // within a few seconds is killed.
  constexpr int kPatienceTicks = 300;
  int status = 0, waited = 0;
  while (true) {
    pid_t r = waitpid(pid, &status, window || CatchUpPending() ? WNOHANG : 0);
    if (r == pid) return ExitCodeOf(status);
    if (r < 0) return 127;
    ShowCatchUpProgress();
    if (!closed && !ServiceFrontWindow()) {
      closed = true;
      machine::RequestSharedQuit(machine::State().display);
      kill(pid, SIGTERM);
    }
    if (closed && ++waited == kPatienceTicks) kill(pid, SIGKILL);
    timespec ts{0, 10'000'000};
    nanosleep(&ts, nullptr);
  }
}

// A program that was ended from outside may leave the timer fast and its
// handler on interrupt 1Ch; put the machine back to normal.
void RestoreTimer() {
  machine::Out8(0x43, 0x34);
  machine::Out8(0x40, 0x00);
  machine::Out8(0x40, 0x00);
  machine::SetIntVec(0x1C, machine::BiosDummyHandler());
}

// A path given relative to our directory, as the programs (which run in the
// data directory) must see it.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

std::string MakeRunDirectory() {
  char templ[] = "/tmp/vpc-XXXXXX";
  if (!mkdtemp(templ)) return "";
  return templ;
}

}  // namespace

int RunPrograms(const Options& o, const std::vector<Program>& programs) {
  std::string dir = MakeRunDirectory();
  if (dir.empty()) {
    std::fprintf(stderr, "pc: cannot make a run directory in /tmp\n");
    return 2;
  }
  // The command interpreter stand-in under a short name: the launcher cuts
  // the interpreter's path to 79 characters, as DOS did.
  std::string comspec = dir + "/COMMAND.COM";
  std::string command_bin = BuildRoot() + "/pc/command";
  if (symlink(command_bin.c_str(), comspec.c_str()) != 0) comspec = command_bin;

  bool window = o.window || (!o.headless && getenv("DISPLAY") != nullptr);
  std::string machine_file = o.machine_file.empty() ? dir + "/machine" : Absolute(o.machine_file);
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
  ApplyToOwnEnvironment(vpc);
  machine::Boot();  // holds the machine file until we exit
  if (window && !OpenFrontWindow()) window = false;
  // Again: with the hold on the machine file the children share.
  env = ChildEnvironment(o, machine_file, comspec, window);
  std::string data_dir = o.data_dir.empty() ? BuildRoot() + "/data" : o.data_dir;
  int code = 0;
  bool closed = false;
  StartCatchUpProgress(cfg);
  for (const Program& p : programs) {
    pid_t pid = Spawn(p, env, data_dir);
    code = WaitServing(pid, window, closed);
    if (closed || code != 0 || &p == &programs.back()) EndCatchUpProgress();
    if (closed) {
      std::fprintf(stderr, "pc: the window was closed; %s was stopped\n", p.name.c_str());
      RestoreTimer();
      break;
    }
    if (code != 0) {
      std::fprintf(stderr, "pc: %s ended with exit code %d; the run stops here\n", p.name.c_str(),
                   code);
      RestoreTimer();
      break;
    }
  }
  if (window) CloseFrontWindow();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return code;
}

}  // namespace pc
