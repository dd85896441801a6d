#include "pc/front_window.h"

#include <cstdio>
#include <memory>

#include "machine/config.h"
#include "machine/display_shared.h"
#include "machine/keyboard.h"
#include "machine/state.h"
#include "machine/window.h"

namespace pc {
namespace {

std::unique_ptr<machine::WindowPresenter> g_window;
uint64_t g_shown_sequence = 0;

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
  return true;
}

bool ServiceFrontWindow() {
  if (!g_window) return true;
  machine::WindowEvents ev = g_window->Pump();
  for (uint8_t code : ev.scan_codes) machine::KeyboardPress(code);
  if (ev.closed) return false;
  // The program on the machine publishes each new picture at its retraces.
  static machine::Picture picture;
  if (machine::ReadSharedPicture(machine::State().display, picture, &g_shown_sequence)) {
    g_window->Present(picture);
  }
  return true;
}

void CloseFrontWindow() {
  if (g_window) g_window->Close();
  g_window.reset();
}

}  // namespace pc
