// The window under a real X server: Xvfb, started here when no display is
// set. Skipped where the build has no window or there is no X server to use.
#include "machine/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/display.h"
#include "machine/ports.h"
#include "machine/state.h"
#include "machine/xvfb_testing.h"

#ifdef PRESENT_HAVE_SDL
#include <SDL.h>
#endif

namespace machine {
namespace {

std::string g_skip;

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_skip = testing::XvfbForTest::Start(); }
  static void TearDownTestSuite() { testing::XvfbForTest::Stop(); }
  void SetUp() override {
    if (!g_skip.empty()) GTEST_SKIP() << g_skip;
    closed_calls = 0;
  }
  void TearDown() override {
    DisplayShutdown();
    SetWindowClosedHandler(nullptr);
  }
  static inline int closed_calls = 0;
  static void OnClosed() { ++closed_calls; }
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

// A picture of one colour, for telling pictures apart.
[[maybe_unused]] std::unique_ptr<Picture> Plain(uint32_t rgb) {
  auto p = std::make_unique<Picture>();
  p->width = 320;
  p->height = 400;
  for (size_t i = 0; i < size_t(320) * 400; ++i) {
    p->rgb[i * 3] = uint8_t(rgb >> 16);
    p->rgb[i * 3 + 1] = uint8_t(rgb >> 8);
    p->rgb[i * 3 + 2] = uint8_t(rgb);
  }
  return p;
}

// What the windows presented: the first pixel of each picture, with bit 24
// for the 480-line sync.
std::vector<uint32_t> g_presented;
void RecordPresent(const Picture& p) {
  g_presented.push_back(uint32_t(p.rgb[0]) << 16 | uint32_t(p.rgb[1]) << 8 | p.rgb[2] |
                        uint32_t(p.vsync_negative) << 24);
}

TEST(SoftwareGlTest, TellsRasterizersOnTheCpuFromGpus) {
  const struct {
    const char* renderer;
    bool software;
  } kCases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
      {"SWR (LLVM 12.0.0, 256 bits)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6800 (navi21, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"NVIDIA GeForce RTX 3070/PCIe/SSE2", false},
      {"virgl (Mesa Intel(R) Iris(R) Xe Graphics)", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(IsSoftwareGlRenderer(c.renderer), c.software) << (c.renderer ? c.renderer : "null");
  }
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

// Xvfb has no GPU: its GL is a rasterizer on the CPU, so the window draws
// with the software renderer straight into its framebuffer, unless the user
// named a renderer.
TEST_F(WindowTest, WithoutAGpuTheSoftwareRendererDraws) {
  if (!testing::XvfbForTest::Started())
    GTEST_SKIP() << "a display of the session (it may have a GPU)";
  WindowPresenter w;
  std::string error;
  ASSERT_TRUE(w.Open(WindowOptions{}, &error)) << error;
  EXPECT_STREQ(w.RendererName(), "software");
  EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");
  w.Close();
  setenv("SDL_RENDER_DRIVER", "opengl", 1);
  const bool opened = w.Open(WindowOptions{}, &error);
  unsetenv("SDL_RENDER_DRIVER");
  ASSERT_TRUE(opened) << error;
  EXPECT_STREQ(w.RendererName(), "opengl");
}

// A picture is presented when it differs from the one on show in any pixel
// or in its sync (which moves it in the frame); a repeat is not.
TEST_F(WindowTest, PresentsOnlyPicturesThatDiffer) {
  WindowPresenter w;
  std::string error;
  ASSERT_TRUE(w.Open(WindowOptions{}, &error)) << error;
  g_presented.clear();
  SetPresentObserver(RecordPresent);
  const auto a = Plain(0xFF0000), a_again = Plain(0xFF0000), b = Plain(0x0000FF);
  auto b_480 = Plain(0x0000FF);
  b_480->hsync_negative = b_480->vsync_negative = 1;
  auto a_one_pixel = Plain(0xFF0000);
  a_one_pixel->rgb[320 * 400 * 3 - 1] = 1;
  const struct {
    const Picture* picture;
    bool presented;
  } kSteps[] = {{a.get(), true},           {a_again.get(), false}, {b.get(), true},
                {b_480.get(), true},       {b_480.get(), false},   {a.get(), true},
                {a_one_pixel.get(), true}, {a.get(), true}};
  for (size_t i = 0; i < std::size(kSteps); ++i) {
    EXPECT_EQ(w.Present(*kSteps[i].picture), kSteps[i].presented) << "step " << i;
  }
  SetPresentObserver(nullptr);
  EXPECT_EQ(g_presented,
            (std::vector<uint32_t>{0xFF0000, 0x0000FF, 0x10000FF, 0xFF0000, 0xFF0000, 0xFF0000}));
  Shot s;
  ASSERT_TRUE(w.ReadBack(s.rgb, s.w, s.h));
  EXPECT_EQ(s.At(s.w / 2, s.h / 2), 0xFF0000u);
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

// A program on its own with a window in real time presents each picture at
// its retrace, and a picture that did not change is not presented again.
TEST_F(WindowTest, TheProgramsOwnWindowPresentsEachNewPictureAtItsRetrace) {
  Config cfg;
  cfg.clock = ClockMode::kRealTime;
  cfg.display = DisplayKind::kWindow;
  BootForTest(cfg);
  g_presented.clear();
  SetPresentObserver(RecordPresent);
  const auto a = Plain(0x102030), b = Plain(0x405060);
  int64_t t = 0;
  for (const Picture* p : {a.get(), a.get(), a.get(), b.get(), b.get(), a.get()}) {
    ASSERT_TRUE(DisplayWantsPicture());
    DisplayRetrace(p, t += 14'285'714);
  }
  SetPresentObserver(nullptr);
  EXPECT_EQ(g_presented, (std::vector<uint32_t>{0x102030, 0x405060, 0x102030}));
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
