// Test helper for windows under a real X server: the session's display, or an
// Xvfb started for the test executable when no display is set. Include it in
// one file of a test executable.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "machine/window.h"

// Under the leak checker: the window system's client libraries keep a few
// allocations for the life of the process, and SDL unloads those libraries
// when it quits, so that the leaks cannot even be named for a suppression.
// Leak checking is off for window tests alone; the other sanitizers stay on.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace machine::testing {

class XvfbForTest {
 public:
  // Sets DISPLAY to a server to use; returns why there is none (empty when
  // there is one).
  static std::string Start() {
    if (!WindowSupported()) return "built without SDL2";
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return "";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return "no DISPLAY and no Xvfb";
    return Spawn();
  }
  static void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  // True when the display is the Xvfb started here: one without a GPU.
  static bool Started() { return pid_ > 0; }

 private:
  // Starts Xvfb on a free display; it writes the display number to the pipe.
  // Without -noreset the server resets whenever its last client leaves, and
  // a window opened again at once (a test's second window) finds it gone.
  static std::string Spawn() {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t pid = fork();
    if (pid < 0) return "no fork";
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
             "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    pid_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    // Xvfb writes the number once it accepts clients (a start-up guard only).
    while (poll(&p, 1, 20000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return "";
  }
  static inline pid_t pid_ = 0;
};

}  // namespace machine::testing
