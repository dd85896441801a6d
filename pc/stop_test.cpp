// Runs stopped from outside, as a user stops them: Ctrl+C in the terminal,
// SIGTERM and SIGHUP to pc, kill -9 of pc, and the same signals to a program
// started on its own. The real executables run as children, on the wall
// clock, with TMPDIR in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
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
struct Scratch {
  std::string path, tmp;
  Scratch() {
    char t[] = "/tmp/pc_stop_XXXXXX";
    path = mkdtemp(t) ? t : "/tmp/pc_stop";
    tmp = path + "/tmp";
    fs::create_directory(tmp);
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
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
  uint32_t AttachCount() const { return Volatile(m_->attach_count); }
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

// The run directories in /tmp of this build's runs (they link its command
// interpreter stand-in): one left by a run that was told TMPDIR is a fault.
std::set<std::string> OurRunDirectoriesInTmp() {
  std::set<std::string> dirs;
  std::error_code ec;
  const fs::path ours = kBuild + "/pc/command";
  for (const auto& e : fs::directory_iterator("/tmp", ec)) {
    if (e.path().filename().string().rfind("vpc-", 0) != 0) continue;
    if (fs::read_symlink(e.path() / "COMMAND.COM", ec) == ours) dirs.insert(e.path().string());
  }
  return dirs;
}

// Everything a run left: in its TMPDIR, and in /tmp.
std::vector<std::string> LeftBehind(const Scratch& s, const std::set<std::string>& before) {
  std::vector<std::string> left;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(s.tmp, ec)) left.push_back(e.path().string());
  for (const std::string& d : OurRunDirectoriesInTmp()) {
    if (!before.count(d)) left.push_back(d);
  }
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
    const std::set<std::string> before = OurRunDirectoriesInTmp();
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
    EXPECT_EQ(LeftBehind(s, before), std::vector<std::string>{});
  }
}

TEST(PcStopTest, EveryOtherWayOutRemovesTheRunDirectory) {
  Scratch s;
  const std::string empty = s.path + "/empty";
  fs::create_directory(empty);
  struct Case {
    const char* way;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"success", {"--fast", "--headless", "--song-start=61:40", "run", "phong"}, 0},
      {"a failing program", {"--fast", "--headless", "--data-dir=" + empty, "run", "objects"}, 2},
      {"a bad option value", {"--tempo=abc", "show"}, 2},
      {"a machine file that cannot be opened",
       {"--headless", "--machine=" + s.path + "/no/such/dir/machine", "run", "phong"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    const std::set<std::string> before = OurRunDirectoriesInTmp();
    const runtime::ChildRun r = runtime::RunExecutable(kPc, "/", s.Env(), c.args);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_EQ(LeftBehind(s, before), std::vector<std::string>{});
  }
}

// A TMPDIR so deep that the interpreter's link in it would pass the 79
// characters of a DOS path: the run directory goes to /tmp instead, and
// LAUNCHER still starts the credits.
TEST(PcStopTest, ADeepTmpdirStillLetsLauncherStartTheCredits) {
  Scratch s;
  std::string deep = s.tmp + "/";
  deep.resize(std::max<size_t>(deep.size(), 70), 'd');
  fs::create_directories(deep);
  const std::string mach = s.path + "/machine";
  const runtime::ChildRun r =
      runtime::RunExecutable(kPc, "/", {"PATH=/usr/bin:/bin", "TMPDIR=" + deep},
                             {"--fast", "--headless", "--song-start=72:60", "--song-factor=8",
                              "--machine=" + mach, "run", "launcher"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  MachineView view;
  ASSERT_TRUE(view.Map(mach));
  EXPECT_EQ(view.AttachCount(), 3u) << "pc, LAUNCHER and GORMLINT";
  EXPECT_TRUE(fs::is_empty(deep));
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
    std::ifstream in(trace);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
