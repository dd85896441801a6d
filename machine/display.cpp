// Choosing the display sinks and feeding them at every vertical retrace.
#include "machine/display.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "machine/clock.h"
#include "machine/config.h"
#include "machine/keyboard.h"
#include "machine/recorder.h"
#include "machine/song.h"
#include "machine/state.h"
#include "machine/vga.h"
#include "machine/window.h"

namespace machine {
namespace {

using WallClock = std::chrono::steady_clock;

enum class Sink : uint8_t { kHeadless, kWindow, kShared };

bool g_selected = false;
Sink g_sink = Sink::kHeadless;
WindowOptions g_window_options;
std::unique_ptr<WindowPresenter> g_window;
WallClock::time_point g_last_present;
void (*g_closed_handler)() = nullptr;
std::string g_title = "PC";

// In deterministic mode frames come faster than real time: a window shows
// about 60 of them a wall second.
constexpr auto kPresentInterval = std::chrono::microseconds(16667);

bool HostHasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

Sink ChooseSink(const Config& cfg) {
  switch (cfg.display) {
    case DisplayKind::kNone:
      return Sink::kHeadless;
    case DisplayKind::kShared:
      return Sink::kShared;
    case DisplayKind::kAuto:
      return WindowSupported() && HostHasDisplay() ? Sink::kWindow : Sink::kHeadless;
    case DisplayKind::kWindow:
      if (WindowSupported()) return Sink::kWindow;
      std::fprintf(stderr,
                   "VPC_DISPLAY=window: this build has no window (SDL2 was not found when it was "
                   "built); running headless.\n");
      return Sink::kHeadless;
  }
  return Sink::kHeadless;
}

void Select() {
  if (g_selected) return;
  g_selected = true;
  const Config& cfg = GetConfig();
  // A machine that has shown frames before continues the trace of its run.
  RecorderOpen(cfg, State().display.has_last_retrace != 0);
  g_sink = ChooseSink(cfg);
  g_window_options.scale = cfg.scale;
  g_window_options.fullscreen = cfg.fullscreen;
  g_last_present = WallClock::time_point{};
}

// The window was closed (or the front end's window): the handler decides; when it returns the
// program goes on headless.
void WindowClosed() {
  if (g_window) g_window->Close();
  g_sink = Sink::kHeadless;
  if (g_closed_handler) {
    g_closed_handler();
    return;
  }
  std::fprintf(stderr, "Window closed.\n");
  DisplayShutdown();
  std::exit(130);
}

bool PresentDue() {
  if (!g_window || !g_window->IsOpen()) return true;
  if (Mode() == ClockMode::kRealTime) return true;
  return WallClock::now() - g_last_present >= kPresentInterval;
}

void OpenWindow() {
  g_window = std::make_unique<WindowPresenter>();
  g_window_options.title = g_title;
  std::string error;
  if (g_window->Open(g_window_options, &error)) return;
  std::fprintf(stderr, "Display: cannot open a window (%s); running headless.\n", error.c_str());
  g_window.reset();
  g_sink = Sink::kHeadless;
}

void PumpWindow() {
  if (!g_window) return;
  const WindowEvents events = g_window->Pump();
  for (uint8_t code : events.scan_codes) KeyboardPress(code);
  if (events.closed) WindowClosed();
}

void CheckSharedQuit() {
  if (SharedQuitRequested(State().display)) WindowClosed();
}

uint32_t RefreshMhz() {
  const int64_t frame_ns = VgaTiming().frame_ns();
  if (frame_ns <= 0) return 0;
  return uint32_t((int64_t(1000000000000) + frame_ns / 2) / frame_ns);
}

// The previous retrace, kept in the machine so that the next program on it
// knows which snapshot moments have passed.
void NoteRetrace(const RetraceInfo& at) {
  DisplayShared& d = State().display;
  d.has_last_retrace = 1;
  d.last_retrace_ns = at.now_ns;
  d.last_order = at.pos.order;
  d.last_row = at.pos.row;
}

RetraceInfo Now(int64_t now_ns) {
  return RetraceInfo{now_ns, SongPosition(), State().vga.frame_count};
}

}  // namespace

size_t PictureRgbBytes(const Picture& picture) {
  return std::min(size_t(picture.width) * picture.height * 3, sizeof picture.rgb);
}

int MonitorFrameLines(const Picture& picture) {
  if (picture.vsync_negative && picture.hsync_negative) return std::max(480, int(picture.height));
  return picture.height;
}

bool DisplayWantsPicture() {
  Select();
  if (CatchingUp()) return false;
  if (RecorderActive() && RecorderWants(Now(NowNs()))) return true;
  switch (g_sink) {
    case Sink::kHeadless:
      return false;
    case Sink::kShared:
      return true;
    case Sink::kWindow:
      return PresentDue();
  }
  return false;
}

bool DisplayPacesFrames() {
  Select();
  return !CatchingUp() && (g_sink == Sink::kWindow || g_sink == Sink::kShared);
}

void DisplayRetrace(const Picture* picture, int64_t now_ns) {
  Select();
  const RetraceInfo at = Now(now_ns);
  // Nothing is recorded or shown before the catch-up position; the retrace
  // is still noted, so snapshot moments before it count as passed.
  if (RecorderActive() && !CatchingUp()) RecorderRetrace(picture, at);
  NoteRetrace(at);
  if (g_sink == Sink::kWindow) {
    if (picture && PresentDue()) {
      if (!g_window) OpenWindow();
      if (g_window) {
        g_window->Present(*picture);
        g_last_present = WallClock::now();
      }
    }
    PumpWindow();
  } else if (g_sink == Sink::kShared) {
    if (picture) WriteSharedPicture(State().display, *picture, now_ns, RefreshMhz());
    CheckSharedQuit();
  }
}

void DisplayPump() {
  Select();
  RecorderPeriodicFlush();
  if (g_sink == Sink::kWindow) PumpWindow();
  if (g_sink == Sink::kShared) CheckSharedQuit();
}

void DisplayShutdown() {
  if (!g_selected) return;
  RecorderClose();
  g_window.reset();
  g_sink = Sink::kHeadless;
  g_selected = false;
}

void SetWindowClosedHandler(void (*fn)()) {
  g_closed_handler = fn;
}
void SetDisplayTitle(const char* title) {
  g_title = title ? title : "PC";
}

}  // namespace machine
