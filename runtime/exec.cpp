// DOS load-and-execute over fork and exec: the parameter block as DOS builds
// it, the child started on the same machine (it inherits VPC_MACHINE and the
// rest of the environment, with its command tail and the conventional memory
// left free for it) and waited for.
#include "runtime/exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/clock.h"
#include "machine/recorder.h"
#include "machine/state.h"
#include "machine/stop.h"
#include "runtime/console.h"
#include "runtime/dos_path.h"
#include "runtime/program.h"
#include "runtime/services.h"

extern char** environ;

namespace runtime {
namespace {

constexpr size_t kMaxPath = 79;
constexpr size_t kMaxTail = 126;
constexpr char kTailVar[] = "VPC_CMDTAIL=";
constexpr char kMemFreeVar[] = "VPC_MEM_FREE=";
// A child asked to stop ends at its next poll point; one that has not after
// this long is killed.
constexpr int kPatienceMs = 2000;

int g_last_status = -1;
bool g_tail_captured = false;
std::string g_tail;

char Upper(char c) {
  return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}
bool IsSeparator(char c) {
  return IsBlank(c) || std::strchr(":.;,=+", c) != nullptr;
}
bool IsTerminator(char c) {
  return uint8_t(c) <= 0x20 || std::strchr(".\"/\\[]:|<>+=;,", c) != nullptr;
}

// One field (name or extension) of width chars from pos.
size_t ParseField(const std::string& s, size_t pos, char* field, size_t width) {
  size_t k = 0;
  while (pos < s.size() && !IsTerminator(s[pos])) {
    char c = s[pos++];
    if (c == '*') {
      while (k < width) field[k++] = '?';
    } else if (k < width) {
      field[k++] = Upper(c);
    }
  }
  return pos;
}

bool IsVariable(const char* entry, const char* name_eq) {
  return std::strncmp(entry, name_eq, std::strlen(name_eq)) == 0;
}

// Ours, with the tail and, when this program was loaded, the memory above its
// block: DOS leaves the child only what the parent does not keep.
std::vector<std::string> ChildEnvironment(const std::string& tail) {
  const LoadLayout* layout = CurrentLayout();
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    if (IsVariable(*e, kTailVar) || (layout && IsVariable(*e, kMemFreeVar))) continue;
    env.emplace_back(*e);
  }
  env.push_back(kTailVar + TailToHex(tail));
  if (layout) env.push_back(kMemFreeVar + std::to_string(kConventionalTop - layout->heap_end));
  return env;
}

uint16_t DosErrorOfExec(int err) {
  switch (err) {
    case ENOENT:
      return 2;
    case ENOTDIR:
      return 3;
    case ENOMEM:
    case E2BIG:
      return 8;
    case ENOEXEC:
      return 11;
    default:
      return 5;
  }
}

// The host file to run: the path as written, else matched case-insensitively.
uint16_t FindProgram(const std::string& path, std::string& host) {
  if (path.empty()) return 2;
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    host = path;
    if (S_ISDIR(st.st_mode)) return 5;
  } else if (uint16_t e = ResolveDosName(path, host)) {
    return e;
  }
  return ::access(host.c_str(), X_OK) == 0 ? 0 : 5;
}

// Waits for the child's end. A stop signal that comes meanwhile is passed on
// to the child, which ends through its exit hooks (one that does not is
// killed after a while); then this program stops as well.
int WaitForChild(pid_t pid) {
  int status = 0, passed_on = 0;
  bool killed = false;
  int64_t kill_at = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (passed_on == 0 && machine::StopSignal() != 0) {
      passed_on = machine::StopSignal();
      ::kill(pid, passed_on);
      kill_at = machine::HostSteadyMs() + kPatienceMs;
    }
    int wait_ms = -1;
    if (passed_on != 0 && !killed) {
      wait_ms = int(std::max<int64_t>(kill_at - machine::HostSteadyMs(), 0));
      if (wait_ms == 0) {
        ::kill(pid, SIGKILL);
        killed = true;
        wait_ms = -1;
      }
    }
    machine::WaitChildOrStop(pid, wait_ms, passed_on == 0);
  }
  machine::TakeStop();
  return status;
}

// Runs host with argv and env; the errno of a failed exec comes back through
// a pipe that a successful exec closes.
uint16_t Spawn(const std::string& host, const std::vector<std::string>& args,
               const std::vector<std::string>& env) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return 8;
  // What this program wrote comes before what the child writes.
  FlushOutput();
  machine::RecorderFlush();
  std::fflush(nullptr);
  const pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(report[0]);
    ::close(report[1]);
    return 8;
  }
  if (pid == 0) {
    ::close(report[0]);
    // The child ends when this program does, however this one ends.
    if (!machine::EndWithParent(parent, SIGTERM)) ::_exit(128 + SIGTERM);
    machine::KeepHoldAcrossExec();  // the child runs on our machine, in our run
    ::execve(host.c_str(), argv.data(), envp.data());
    int err = errno;
    ssize_t ignored = ::write(report[1], &err, sizeof err);
    (void)ignored;
    ::_exit(127);
  }
  ::close(report[1]);
  int err = 0;
  ssize_t n;
  do {
    n = ::read(report[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(report[0]);
  const int status = WaitForChild(pid);
  if (n == ssize_t(sizeof err)) return DosErrorOfExec(err);
  g_last_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 0;
}

}  // namespace

size_t ParseFcbName(const std::string& text, size_t pos, Fcb& fcb) {
  fcb = Fcb{};
  while (pos < text.size() && IsSeparator(text[pos])) ++pos;
  if (pos + 1 < text.size() && text[pos + 1] == ':') {
    char d = Upper(text[pos]);
    if (d >= 'A' && d <= 'Z') {
      fcb.drive = uint8_t(d - 'A' + 1);
      pos += 2;
    }
  }
  pos = ParseField(text, pos, fcb.name, sizeof fcb.name);
  if (pos < text.size() && text[pos] == '.')
    pos = ParseField(text, pos + 1, fcb.ext, sizeof fcb.ext);
  return pos;
}

ExecBlock BuildExecBlock(const std::string& path, const std::string& tail) {
  ExecBlock b;
  b.path = path.substr(0, kMaxPath);
  std::string chars = tail.substr(0, kMaxTail);
  b.tail = std::string(1, char(chars.size())) + chars + '\r';
  size_t next = ParseFcbName(chars, 0, b.fcb1);
  ParseFcbName(chars, next, b.fcb2);
  return b;
}

std::string TailToHex(const std::string& tail) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (char c : tail) {
    hex += kDigits[uint8_t(c) >> 4];
    hex += kDigits[uint8_t(c) & 15];
  }
  return hex;
}

std::string TailFromHex(const char* hex) {
  const std::string empty("\0\r", 2);
  if (!hex) return empty;
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string tail;
  for (size_t i = 0; hex[i]; i += 2) {
    int hi = nibble(hex[i]), lo = hex[i + 1] ? nibble(hex[i + 1]) : -1;
    if (hi < 0 || lo < 0) return empty;
    tail += char(hi * 16 + lo);
  }
  // Well formed: length byte, that many characters, CR.
  if (tail.size() < 2 || uint8_t(tail[0]) > kMaxTail ||
      tail.size() != size_t(uint8_t(tail[0])) + 2 || tail.back() != '\r')
    return empty;
  return tail;
}

uint16_t Exec(const std::string& path, const std::string& tail) {
  ExecBlock b = BuildExecBlock(path, tail);
  std::string host;
  if (uint16_t e = FindProgram(b.path, host)) return e;
  std::string chars = b.tail.substr(1, b.tail.size() - 2);
  return Spawn(host, {b.path, chars}, ChildEnvironment(b.tail));
}

int LastExecExitStatus() {
  return g_last_status;
}

std::string CommandTail() {
  return g_tail_captured ? g_tail : TailFromHex(std::getenv("VPC_CMDTAIL"));
}

void CaptureCommandTail() {
  g_tail = TailFromHex(std::getenv("VPC_CMDTAIL"));
  g_tail_captured = true;
  ::unsetenv("VPC_CMDTAIL");
}

}  // namespace runtime
