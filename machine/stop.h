// Stopping a process from outside. SIGINT (Ctrl+C), SIGTERM and SIGHUP only
// note the signal; the clock takes the stop at its next poll point outside
// event delivery and calls the handler the run time installed, which ends the
// program through its exit hooks, as a closed window does. A process waiting
// for a child wakes on the same signals.
#pragma once
#include <sys/types.h>

#include <csignal>

namespace machine {

namespace detail {
extern volatile std::sig_atomic_t g_stop_signal;
}  // namespace detail

// Catches SIGINT, SIGTERM and SIGHUP, each unless it was ignored when the
// process started (as nohup leaves SIGHUP). Blocking calls are not restarted
// after them, so that a waiting process notices.
void CatchStopSignals();
// The stop signal that came (the first of them), 0 while none did.
inline int StopSignal() {
  return detail::g_stop_signal;
}
// What a stop signal did, as a user reads it: "interrupted", "terminated",
// "hung up".
const char* StopSignalWords(int sig);

// The handler is called with the signal at the first poll point after it
// came; with none installed the signal is only noted. A handler that returns
// clears the note, and the process goes on.
void SetStopHandler(void (*fn)(int sig));
// Calls the handler when a signal is noted and one is installed. The clock
// calls it; a process waiting for a child calls it once the child has ended.
void TakeStop();

// Sleeps until child pid has ended (it is not reaped), a stop signal comes
// (when wake_on_stop), or timeout_ms have passed (none when negative). A
// signal that comes just before the sleep is not missed.
void WaitChildOrStop(pid_t pid, int timeout_ms, bool wake_on_stop);

// In a child just forked from parent: the child gets sig when the parent
// ends, however it ends. False when the parent has ended already.
bool EndWithParent(pid_t parent, int sig);

}  // namespace machine
