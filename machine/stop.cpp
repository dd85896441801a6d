// Stop signals: noted by the handler, taken at a poll point; and waiting for a
// child in a way that such a signal always ends.
#include "machine/stop.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace machine {

namespace detail {
volatile std::sig_atomic_t g_stop_signal = 0;
}  // namespace detail

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Without a process descriptor for the child, its end is looked for this
// often.
constexpr int kNapMs = 20;

void (*g_handler)(int) = nullptr;

extern "C" void NoteStopSignal(int sig) {
  if (detail::g_stop_signal == 0) detail::g_stop_signal = sig;
}

sigset_t StopSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kStopSignals) sigaddset(&set, sig);
  return set;
}

int OpenProcessFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return int(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

}  // namespace

void CatchStopSignals() {
  for (int sig : kStopSignals) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = NoteStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocking wait returns and looks at the note
    sigaction(sig, &sa, nullptr);
  }
}

const char* StopSignalWords(int sig) {
  switch (sig) {
    case SIGINT:
      return "interrupted";
    case SIGTERM:
      return "terminated";
    case SIGHUP:
      return "hung up";
    default:
      return "stopped";
  }
}

void SetStopHandler(void (*fn)(int sig)) {
  g_handler = fn;
}

void TakeStop() {
  const int sig = detail::g_stop_signal;
  void (*fn)(int) = g_handler;
  if (sig == 0 || fn == nullptr) return;
  g_handler = nullptr;  // taken once: the exit hooks it runs pass poll points too
  fn(sig);
  detail::g_stop_signal = 0;
  g_handler = fn;
}

void WaitChildOrStop(pid_t pid, int timeout_ms, bool wake_on_stop) {
  // The stop signals are held back until the sleep itself lets them in, so
  // that one coming between the look at the note and the sleep ends the sleep.
  const sigset_t stops = StopSet();
  sigset_t before, open;
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  open = before;
  for (int sig : kStopSignals) sigdelset(&open, sig);
  if (!(wake_on_stop && StopSignal() != 0)) {
    const int fd = OpenProcessFd(pid);
    int ms = timeout_ms;
    if (fd < 0 && (ms < 0 || ms > kNapMs)) ms = kNapMs;
    const timespec ts{ms / 1000, long(ms % 1000) * 1'000'000};
    pollfd p{fd, POLLIN, 0};
    ppoll(fd >= 0 ? &p : nullptr, fd >= 0 ? 1 : 0, ms < 0 ? nullptr : &ts, &open);
    if (fd >= 0) close(fd);
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool EndWithParent(pid_t parent, int sig) {
  prctl(PR_SET_PDEATHSIG, sig);
  // The parent may have ended before the request took effect: then the
  // child was handed to another process and the signal never comes.
  return getppid() == parent;
}

}  // namespace machine
