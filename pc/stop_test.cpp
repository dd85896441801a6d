// Runs stopped from outside, as a user stops them: Ctrl+C in the terminal,
// SIGTERM and SIGHUP to pc, kill -9 of pc, and the same signals to a program
// started on its own. The real executables run as children, on the wall
// clock, with TMPDIR in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/interrupts.h"
#include "machine/state.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;

const std::string kBuild = PRESENT_BUILD_DIR;
const std::string kPc = kBuild + "/pc/pc";
// A run that does not end within this many seconds is killed, and fails.
constexpr int kLimitS = 60;

// A scratch directory with an empty TMPDIR of its own in it.
struct Scratch : runtime::ScratchDir {
  std::string tmp = path + "/tmp";
  Scratch() { fs::create_directory(tmp); }
  std::vector<std::string> Env() const { return {"PATH=/usr/bin:/bin", "TMPDIR=" + tmp}; }
};

// A machine file looked at from outside while a run holds it: mapped
// read-only, never attached to. The mapping outlives the file's removal.
class MachineView {
 public:
  MachineView() = default;
  MachineView(const MachineView&) = delete;
  MachineView& operator=(const MachineView&) = delete;
  ~MachineView() {
    if (m_) munmap(const_cast<machine::MachineState*>(m_), sizeof *m_);
  }
  // True once the file is there at its full size and booted.
  bool Map(const std::string& path) {
    if (!m_) {
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      struct stat st {};
      if (fstat(fd, &st) == 0 && st.st_size >= off_t(sizeof *m_)) {
        void* p = mmap(nullptr, sizeof *m_, PROT_READ, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED) m_ = static_cast<const machine::MachineState*>(p);
      }
      close(fd);
    }
    return m_ && Volatile(m_->booted) != 0;
  }
  uint32_t Reload() const { return Volatile(m_->pit.reload); }
  uint8_t BiosMode() const { return Volatile(m_->vga.bios_mode); }
  machine::FarPtr Vector1C() const {
    const uint8_t* v = m_->mem + 0x1C * 4;
    return {uint16_t(Volatile(v[2]) | Volatile(v[3]) << 8),
            uint16_t(Volatile(v[0]) | Volatile(v[1]) << 8)};
  }
  // The timer at 18.2 Hz and interrupt 1Ch on the BIOS's handler.
  bool TimerNormal() const {
    return Reload() == 65536 && Vector1C() == machine::BiosDummyHandler();
  }

 private:
  template <typename T>
  static T Volatile(const T& v) {
    return *static_cast<const volatile T*>(&v);
  }
  const machine::MachineState* m_ = nullptr;
};

// What shows that the program to be stopped is well under way.
enum class Ready { kPartTicking, kCreditsShowing };

bool IsReady(const MachineView& v, Ready r) {
  if (r == Ready::kPartTicking) return v.Reload() != 65536;  // a part's timer rate
  return v.BiosMode() == 0x13;                               // GORMLINT's mode
}

// Waits until cond holds; false when it did not within the limit.
bool WaitUntil(const std::function<bool()>& cond) {
  for (int i = 0; i < kLimitS * 100; ++i) {
    if (cond()) return true;
    timespec ts{0, 10'000'000};
    nanosleep(&ts, nullptr);
  }
  return false;
}

// The machine file of a run of pc that makes its own, in its run directory.
std::string RunMachineFile(const std::string& tmp) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(tmp, ec)) {
    if (e.path().filename().string().rfind("vpc-", 0) == 0) return e.path().string() + "/machine";
  }
  return "";
}

// What a run left in its TMPDIR.
std::vector<std::string> LeftIn(const std::string& dir) {
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) left.push_back(e.path().string());
  return left;
}

TEST(PcStopTest, CtrlCSigtermAndSighupStopTheRunThroughTheProgramsExitHooks) {
  struct Case {
    const char* how;
    const char* program;
    int sig;
    bool to_group;  // as a terminal sends Ctrl+C: to pc and its children
    Ready ready;
    std::string err;
    int code;
  } cases[] = {
      {"Ctrl+C", "objects", SIGINT, true, Ready::kPartTicking,
       "Interrupted: OBJECTS stopped.\npc: interrupted; OBJECTS was stopped\n", 130},
      {"SIGTERM", "objects", SIGTERM, false, Ready::kPartTicking,
       "Terminated: OBJECTS stopped.\npc: terminated; OBJECTS was stopped\n", 143},
      {"SIGHUP", "objects", SIGHUP, false, Ready::kPartTicking,
       "Hung up: OBJECTS stopped.\npc: hung up; OBJECTS was stopped\n", 129},
      // LAUNCHER waits for the credits it started; both end through their hooks.
      {"Ctrl+C", "launcher", SIGINT, true, Ready::kCreditsShowing,
       "Interrupted: GORMLINT stopped.\nInterrupted: LAUNCHER stopped.\n"
       "pc: interrupted; LAUNCHER was stopped\n",
       130},
      {"SIGTERM", "launcher", SIGTERM, false, Ready::kCreditsShowing,
       "Terminated: GORMLINT stopped.\nTerminated: LAUNCHER stopped.\n"
       "pc: terminated; LAUNCHER was stopped\n",
       143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.how) + " during " + c.program);
    Scratch s;
    runtime::StartedChild pc =
        runtime::StartExecutable(kPc, "/", s.Env(), {"--headless", "run", c.program}, true);
    MachineView view;
    const bool ready =
        WaitUntil([&] { return view.Map(RunMachineFile(s.tmp)) && IsReady(view, c.ready); });
    kill(c.to_group ? -pc.pid : pc.pid, c.sig);
    const runtime::ChildRun r = runtime::FinishChild(pc, kLimitS);
    ASSERT_TRUE(ready) << "no machine file in TMPDIR shows the program running";
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_TRUE(view.TimerNormal()) << "timer count " << view.Reload();
    EXPECT_EQ(LeftIn(s.tmp), std::vector<std::string>{});
  }
}

// Gives this process a /tmp of its own: an empty file system in a mount
// namespace of its own, so that whatever is in /tmp afterwards was left by
// what ran here (root only). A build under /tmp is carried over to the same
// path in it.
bool PrivateTmp(const std::string& build) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return false;
  const int fd = open(build.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 || mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0) return false;
  if (build.rfind("/tmp/", 0) == 0) {
    std::error_code ec;
    fs::create_directories(build, ec);
    const std::string from = "/proc/self/fd/" + std::to_string(fd);
    if (mount(from.c_str(), build.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  }
  close(fd);
  return true;
}

// Each way out, run with a /tmp of its own and TMPDIR in it: prints the exit
// code and what was left in /tmp and in TMPDIR, a line per run.
void RunEachWayOut(const std::vector<std::vector<std::string>>& runs) {
  const std::string build = fs::canonical(kBuild).string();
  if (!PrivateTmp(build)) {
    std::printf("no /tmp of its own: %s\n", std::strerror(errno));
    return;
  }
  const std::string scratch = "/tmp/scratch", tmp = scratch + "/tmp";
  // The first directory below /tmp on the way to the build, when it is there.
  std::string build_top;
  if (build.rfind("/tmp/", 0) == 0) build_top = build.substr(0, build.find('/', 5));
  fs::create_directories(tmp);
  fs::create_directories(scratch + "/empty");
  for (const std::vector<std::string>& args : runs) {
    const runtime::ChildRun r =
        runtime::RunExecutable(kPc, "/", {"PATH=/usr/bin:/bin", "TMPDIR=" + tmp}, args);
    std::string left;
    for (const auto& e : fs::directory_iterator("/tmp")) {
      if (e.path() != scratch && e.path().string() != build_top) left += " " + e.path().string();
    }
    for (const std::string& e : LeftIn(tmp)) left += " " + e;
    std::printf("%d%s\n", r.exit_code, left.c_str());
  }
}

TEST(PcStopTest, EveryOtherWayOutRemovesTheRunDirectory) {
  struct Case {
    const char* way;
    std::vector<std::string> args;
    std::string line;  // exit code, and nothing left
  } cases[] = {
      {"success", {"--fast", "--headless", "--song-start=61:40", "run", "phong"}, "0"},
      {"a failing program",
       {"--fast", "--headless", "--data-dir=/tmp/scratch/empty", "run", "objects"},
       "2"},
      {"a bad option value", {"--tempo=abc", "show"}, "2"},
      {"a machine file that cannot be opened",
       {"--headless", "--machine=/tmp/scratch/no/such/dir/machine", "run", "phong"},
       "2"},
  };
  std::vector<std::vector<std::string>> runs;
  for (const Case& c : cases) runs.push_back(c.args);
  const runtime::ChildRun r = runtime::RunInChild([&] { RunEachWayOut(runs); });
  if (r.out.rfind("no /tmp of its own", 0) == 0) GTEST_SKIP() << r.out;
  std::istringstream lines(r.out);
  for (const Case& c : cases) {
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, c.line) << c.way;
  }
}

// kill -9 of pc: the program it ran ends through its exit hooks all the
// same. Run in a child that adopts orphans, so that the test sees how the
// program ended; prints "PC_CODE PROGRAM_CODE" and the run's standard error.
void KillPcAndFollowTheOrphan(const std::vector<std::string>& env,
                              const std::vector<std::string>& args, const std::string& machine_file,
                              const std::string& trace, Ready ready) {
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  runtime::StartedChild pc = runtime::StartExecutable(kPc, "/", env, args, true);
  MachineView view;
  // Under way, and the trace has its first lines.
  const bool under_way = WaitUntil([&] {
    std::error_code ec;
    return view.Map(machine_file) && IsReady(view, ready) && fs::file_size(trace, ec) > 0 && !ec;
  });
  if (!under_way) std::printf("not under way ");
  kill(pc.pid, SIGKILL);
  // The program shares pc's output: reading ends when it has ended too.
  const runtime::ChildRun r = runtime::FinishChild(pc, kLimitS);
  int status = 0;
  const pid_t orphan = wait(&status);
  const int code = orphan < 0          ? -1
                   : WIFEXITED(status) ? WEXITSTATUS(status)
                                       : 128 + WTERMSIG(status);
  std::printf("%d %d\n%s", r.exit_code, code, r.err.c_str());
}

TEST(PcStopTest, KillingPcEndsTheProgramThroughItsExitHooks) {
  struct Case {
    const char* program;
    Ready ready;
    std::string err;
  } cases[] = {
      {"objects", Ready::kPartTicking, "Terminated: OBJECTS stopped.\n"},
      {"launcher", Ready::kCreditsShowing,
       "Terminated: GORMLINT stopped.\nTerminated: LAUNCHER stopped.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    Scratch s;
    const std::string mach = s.path + "/machine", trace = s.path + "/trace.txt";
    const std::vector<std::string> args = {"--headless", "--machine=" + mach, "--trace=" + trace,
                                           "run", c.program};
    const runtime::ChildRun r =
        runtime::RunInChild([&] { KillPcAndFollowTheOrphan(s.Env(), args, mach, trace, c.ready); });
    EXPECT_EQ(r.out, "137 143\n" + c.err);
    MachineView view;
    ASSERT_TRUE(view.Map(mach));
    EXPECT_TRUE(view.TimerNormal()) << "timer count " << view.Reload();
    // The trace ended with the program, on a whole line.
    const std::string text = runtime::ReadWholeFile(trace);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
  }
}

TEST(ProgramStopTest, CtrlCAndSigtermStopAProgramOnItsOwnThroughItsExitHooks) {
  struct Case {
    const char* how;
    int sig;
    bool to_group;
    std::string err;
    int code;
  } cases[] = {
      {"Ctrl+C", SIGINT, true, "Interrupted: OBJECTS stopped.\n", 130},
      {"SIGTERM", SIGTERM, false, "Terminated: OBJECTS stopped.\n", 143},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Scratch s;
    const std::string mach = s.path + "/machine";
    runtime::StartedChild objects = runtime::StartExecutable(
        kBuild + "/objects/objects", kBuild + "/data",
        {"PATH=/usr/bin:/bin", "VPC_DISPLAY=none", "VPC_MACHINE=" + mach}, {}, true);
    MachineView view;
    const bool ready =
        WaitUntil([&] { return view.Map(mach) && IsReady(view, Ready::kPartTicking); });
    kill(c.to_group ? -objects.pid : objects.pid, c.sig);
    const runtime::ChildRun r = runtime::FinishChild(objects, kLimitS);
    ASSERT_TRUE(ready);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_TRUE(view.TimerNormal()) << "timer count " << view.Reload();
  }
}

}  // namespace
