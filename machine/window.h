// The window: the latest picture, scaled to the 4:3 shape of a VGA monitor's
// screen (or by whole multiples only), letterboxed, resizable, with Alt+Enter
// for full screen; the keys go to the machine as set-1 scan codes. The
// display sink uses it in the program's process; the front end uses the same
// class in its own process to show a shared machine's picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/scanout.h"

namespace machine {

struct Rect {
  int x, y, w, h;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a picture goes in a window (or output) of out_w x out_h pixels.
struct WindowLayout {
  Rect frame;            // the monitor's screen: 4:3 (aspect) or the whole-multiple frame
  Rect picture;          // the picture's lines within it (less than the frame for 480-line sync)
  int scale_x, scale_y;  // whole-multiple nearest-neighbour upscale of the picture
};
WindowLayout ComputeLayout(int out_w, int out_h, const Picture& picture, ScaleKind scale);
// The same for a picture of pic_w x pic_h in a monitor frame of frame_lines.
WindowLayout ComputeLayout(int out_w, int out_h, int pic_w, int pic_h, int frame_lines,
                           ScaleKind scale);

// True when this build has a window (it was built with SDL2).
bool WindowSupported();

// True when an OpenGL renderer string names a rasterizer that draws on the
// CPU. Such a GL costs more than drawing the picture without it.
bool IsSoftwareGlRenderer(const char* renderer);

// For tests: called with every picture a window presents (null: none).
void SetPresentObserver(void (*observer)(const Picture& picture));

// Set-1 scan code of a key of the window system (an SDL scancode): 0 when
// the key has none; *extended when it comes after an E0h prefix.
uint8_t ScanCodeSet1(int sdl_scancode, bool* extended);

struct WindowOptions {
  std::string title = "PC";
  ScaleKind scale = ScaleKind::kAspect;
  bool fullscreen = false;
  int width = 0, height = 0;  // initial size; 0: a multiple of 640x480 that fits the desktop
};

struct WindowEvents {
  std::vector<uint8_t> scan_codes;  // in order, make and break codes, E0h prefixes included
  bool closed = false;              // the user closed the window
};

class WindowPresenter {
 public:
  WindowPresenter();
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // False, with the reason in *error, when no window can be opened.
  bool Open(const WindowOptions& options, std::string* error);
  bool IsOpen() const;
  // Shows the picture at once, unless it is the one on show already: false
  // then (and when no window is open).
  bool Present(const Picture& picture);
  // Handles the window's events: resizing and Alt+Enter here; keys and
  // closing are returned.
  WindowEvents Pump();
  void ToggleFullscreen();
  bool IsFullscreen() const;
  // The SDL renderer that draws the window ("software", "opengl", ...).
  const char* RendererName() const;
  // What the window shows (its whole output, RGB): a screenshot as displayed.
  bool ReadBack(std::vector<uint8_t>& rgb, int& width, int& height);
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace machine
