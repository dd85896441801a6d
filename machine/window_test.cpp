// The window under a real X server: Xvfb, started here when no display is
// set. Skipped where the build has no window or there is no X server to use.
#include "machine/window.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "machine/config.h"
#include "machine/display.h"
#include "machine/ports.h"
#include "machine/state.h"

#ifdef PRESENT_HAVE_SDL
#include <SDL.h>
#endif

// Under the leak checker: the window system's client libraries keep a few
// allocations for the life of the process, and SDL unloads those libraries
// when it quits, so that the leaks cannot even be named for a suppression.
// Leak checking is off for this test alone; the other sanitizers stay on.
extern "C" const char* __lsan_default_options() {
  return "detect_leaks=0";
}

namespace machine {
namespace {

pid_t g_xvfb = 0;
std::string g_skip;

// Starts Xvfb on a free display; it writes the display number to the pipe.
std::string StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid < 0) return "no fork";
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  g_xvfb = pid;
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

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
#ifndef PRESENT_HAVE_SDL
    g_skip = "built without SDL2";
    return;
#endif
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) {
      g_skip = "no DISPLAY and no Xvfb";
      return;
    }
    g_skip = StartXvfb();
  }
  static void TearDownTestSuite() {
    if (g_xvfb > 0) {
      kill(g_xvfb, SIGTERM);
      waitpid(g_xvfb, nullptr, 0);
      g_xvfb = 0;
    }
  }
  void SetUp() override {
    if (!g_skip.empty()) GTEST_SKIP() << g_skip;
    closed_calls = 0;
  }
  void TearDown() override {
    DisplayShutdown();
    SetWindowClosedHandler(nullptr);
  }
  static inline int closed_calls = 0;
  static void OnClosed() {
    ++closed_calls;
  }
};

// 320x400: the left half red, the right half blue, the top line white.
[[maybe_unused]] std::unique_ptr<Picture> TestPicture() {
  auto p = std::make_unique<Picture>();
  p->width = 320;
  p->height = 400;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 320; ++x) {
      uint8_t* px = p->rgb + (size_t(y) * 320 + x) * 3;
      px[0] = y == 0 || x < 160 ? 255 : 0;
      px[1] = y == 0 ? 255 : 0;
      px[2] = y == 0 || x >= 160 ? 255 : 0;
    }
  }
  return p;
}

struct Shot {
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
  }
};

#ifdef PRESENT_HAVE_SDL

TEST_F(WindowTest, ShowsThePictureAtFourByThreeWithBands) {
  WindowPresenter w;
  std::string error;
  WindowOptions o;
  o.width = 800;
  o.height = 480;
  ASSERT_TRUE(w.Open(o, &error)) << error;
  const auto pic = TestPicture();
  w.Present(*pic);
  w.Pump();
  Shot s;
  ASSERT_TRUE(w.ReadBack(s.rgb, s.w, s.h));
  ASSERT_EQ(s.w, 800);
  ASSERT_EQ(s.h, 480);
  // The 4:3 screen is 640x480 in the middle; black bands on either side.
  for (int y : {0, 240, 479}) {
    EXPECT_EQ(s.At(0, y), 0u);
    EXPECT_EQ(s.At(79, y), 0u);
    EXPECT_EQ(s.At(720, y), 0u);
    EXPECT_EQ(s.At(799, y), 0u);
  }
  EXPECT_EQ(s.At(85, 240), 0xFF0000u);
  EXPECT_EQ(s.At(395, 240), 0xFF0000u);
  EXPECT_EQ(s.At(405, 240), 0x0000FFu);
  EXPECT_EQ(s.At(715, 240), 0x0000FFu);
  EXPECT_EQ(s.At(400, 0), 0xFFFFFFu);  // the top line reaches the top
  EXPECT_NE(s.At(400, 4), 0xFFFFFFu);  // and is 480/400 of a line high
  w.Close();
  EXPECT_FALSE(w.IsOpen());
}

TEST_F(WindowTest, The480LineSyncLeavesBandsAboveAndBelow) {
  WindowPresenter w;
  std::string error;
  WindowOptions o;
  o.width = 640;
  o.height = 480;
  ASSERT_TRUE(w.Open(o, &error)) << error;
  auto pic = TestPicture();
  pic->hsync_negative = pic->vsync_negative = 1;
  w.Present(*pic);
  Shot s;
  ASSERT_TRUE(w.ReadBack(s.rgb, s.w, s.h));
  ASSERT_EQ(s.h, 480);
  for (int x : {0, 100, 600}) {
    EXPECT_EQ(s.At(x, 0), 0u);
    EXPECT_EQ(s.At(x, 39), 0u);
    EXPECT_EQ(s.At(x, 40), 0xFFFFFFu);  // the top line
    EXPECT_EQ(s.At(x, 439), x < 320 ? 0xFF0000u : 0x0000FFu);
    EXPECT_EQ(s.At(x, 440), 0u);
    EXPECT_EQ(s.At(x, 479), 0u);
  }
}

TEST_F(WindowTest, IntegerScalingKeepsPixelsWhole) {
  WindowPresenter w;
  std::string error;
  WindowOptions o;
  o.scale = ScaleKind::kInteger;
  o.width = 800;
  o.height = 600;
  ASSERT_TRUE(w.Open(o, &error)) << error;
  const auto pic = TestPicture();
  w.Present(*pic);
  Shot s;
  ASSERT_TRUE(w.ReadBack(s.rgb, s.w, s.h));
  // 2x1 multiples: 640x400 centred at (80, 100).
  EXPECT_EQ(s.At(79, 300), 0u);
  EXPECT_EQ(s.At(80, 300), 0xFF0000u);
  EXPECT_EQ(s.At(399, 300), 0xFF0000u);
  EXPECT_EQ(s.At(400, 300), 0x0000FFu);
  EXPECT_EQ(s.At(719, 300), 0x0000FFu);
  EXPECT_EQ(s.At(720, 300), 0u);
  EXPECT_EQ(s.At(300, 99), 0u);
  EXPECT_EQ(s.At(300, 100), 0xFFFFFFu);
  EXPECT_EQ(s.At(300, 101), 0xFF0000u);
}

TEST_F(WindowTest, AltEnterTogglesFullScreenAndIsNoKey) {
  WindowPresenter w;
  std::string error;
  ASSERT_TRUE(w.Open(WindowOptions{}, &error)) << error;
  w.Present(*TestPicture());
  SDL_Event e{};
  auto key = [&](Uint32 type, SDL_Scancode sc, Uint16 mod) {
    e = SDL_Event{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
  };
  w.Pump();  // whatever the window system sent on opening
  EXPECT_FALSE(w.IsFullscreen());
  key(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT);
  key(SDL_KEYDOWN, SDL_SCANCODE_RETURN, KMOD_LALT);
  key(SDL_KEYUP, SDL_SCANCODE_RETURN, KMOD_LALT);
  key(SDL_KEYUP, SDL_SCANCODE_LALT, 0);
  const WindowEvents got = w.Pump();
  EXPECT_EQ(got.scan_codes, (std::vector<uint8_t>{0x38, 0xB8}));
  EXPECT_TRUE(w.IsFullscreen());
  EXPECT_FALSE(got.closed);
}

// Through the display sink: the window opens at the first retrace, Esc
// reaches port 60h as 01h (and 81h when let go), an arrow key comes with its
// E0h prefix, and closing the window calls the closed handler.
TEST_F(WindowTest, KeysReachPort60AndClosingCallsTheHandler) {
  Config cfg;
  cfg.clock = ClockMode::kDeterministic;
  cfg.display = DisplayKind::kWindow;
  BootForTest(cfg);
  SetWindowClosedHandler(OnClosed);
  const auto pic = TestPicture();
  ASSERT_TRUE(DisplayWantsPicture());
  DisplayRetrace(pic.get(), 0);
  auto push_key = [](Uint32 type, SDL_Scancode sc) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    SDL_PushEvent(&e);
  };
  push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
  DisplayPump();
  EXPECT_EQ(In8(0x60), 0x01);
  push_key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
  DisplayRetrace(nullptr, 14'000'000);  // retraces pump too
  EXPECT_EQ(In8(0x60), 0x81);
  push_key(SDL_KEYDOWN, SDL_SCANCODE_UP);
  DisplayPump();
  EXPECT_EQ(In8(0x60), 0x48);
  EXPECT_EQ(closed_calls, 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  DisplayPump();
  EXPECT_EQ(closed_calls, 1);
  EXPECT_FALSE(DisplayWantsPicture());  // the window is gone; the program goes on headless
}

#endif

}  // namespace
}  // namespace machine
