#include "pc/front_window.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <utility>

#include "machine/config.h"
#include "machine/display_shared.h"
#include "machine/keyboard.h"
#include "machine/state.h"
#include "machine/window.h"

namespace pc {
namespace {

using WallClock = std::chrono::steady_clock;

// The longest wait, so that the window's events and a child's end are seen
// soon even when no picture comes.
constexpr int64_t kWaitNs = 10'000'000;
// After a picture that could not be taken whole (it was being written): try
// again shortly instead of at once.
constexpr int64_t kRetryNs = 1'000'000;
// On the deterministic clock pictures come much faster than real time: the
// window shows the newest about 60 times a wall second.
constexpr auto kFastInterval = std::chrono::microseconds(16667);

std::unique_ptr<machine::WindowPresenter> g_window;
uint64_t g_taken_sequence = 0;
bool g_retry = false;
bool g_serviced = false;  // ServiceFrontWindow ran since the last wait
WallClock::time_point g_last_present;

bool FastClock() {
  return machine::GetConfig().clock == machine::ClockMode::kDeterministic;
}

void Sleep(int64_t ns) {
  timespec ts{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
  nanosleep(&ts, nullptr);
}

// Real time: every picture in order. Fast: the newest, at the window's pace.
void ShowNextPicture() {
  static machine::Picture picture;
  machine::DisplayShared& shared = machine::State().display;
  const bool fast = FastClock();
  if (fast && WallClock::now() - g_last_present < kFastInterval) return;
  const auto which = fast ? machine::SharedRead::kNewest : machine::SharedRead::kNext;
  if (machine::ReadSharedPicture(shared, picture, &g_taken_sequence, which)) {
    g_window->Present(picture);  // a repeat of the picture on show is not presented again
    g_last_present = WallClock::now();
    g_retry = false;
    return;
  }
  g_retry = machine::NewestSharedPicture(shared) != g_taken_sequence;
}

}  // namespace

bool OpenFrontWindow() {
  if (!machine::WindowSupported()) {
    std::fprintf(stderr, "pc: this build has no window (built without SDL2); running headless\n");
    return false;
  }
  const machine::Config& cfg = machine::GetConfig();
  machine::WindowOptions wo;
  wo.title = "Presentation";
  wo.scale = cfg.scale;
  wo.fullscreen = cfg.fullscreen;
  g_window = std::make_unique<machine::WindowPresenter>();
  std::string error;
  if (!g_window->Open(wo, &error)) {
    std::fprintf(stderr, "pc: no window (%s); running headless\n", error.c_str());
    g_window.reset();
    return false;
  }
  g_taken_sequence = 0;  // the machine's last picture (of a kept machine file) shows at once
  g_retry = false;
  g_last_present = WallClock::time_point{};
  return true;
}

bool ServiceFrontWindow() {
  if (!g_window) return true;
  machine::WindowEvents ev = g_window->Pump();
  for (uint8_t code : ev.scan_codes) machine::KeyboardPress(code);
  if (ev.closed) {
    CloseFrontWindow();
    return false;
  }
  ShowNextPicture();
  g_serviced = true;
  return true;
}

void WaitForFrontWindow() {
  // Without a service since the last wait nothing takes the pictures (the
  // program is being stopped): a picture waiting would not end the wait.
  const bool serviced = std::exchange(g_serviced, false);
  if (!g_window || !serviced) return Sleep(kWaitNs);
  if (g_retry) return Sleep(kRetryNs);
  if (FastClock()) {
    const auto due = g_last_present + kFastInterval - WallClock::now();
    const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due).count();
    if (ns > 0) return Sleep(std::min(ns, kWaitNs));
  }
  machine::WaitForSharedPicture(machine::State().display, g_taken_sequence, kWaitNs);
}

void CloseFrontWindow() {
  if (g_window) g_window->Close();
  g_window.reset();
}

}  // namespace pc
