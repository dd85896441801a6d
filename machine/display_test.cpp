/*
 * Checks where a picture lands in a window, how many lines the monitor frame has, how key usages
 * become scan codes, and what each kind of display does with retraces. The first three groups run
 * tables of cases through single functions and need no machine. The DisplayTest cases each boot
 * one with a chosen display kind, drive it by calling DisplayRetrace as the machine would, and
 * then look at DisplayWantsPicture, at the shared state in State().display or at stderr. The
 * display kind must be in the config before BootForTest.
 */
#include "machine/display.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>

#include "machine/config.h"
#include "machine/display_shared.h"
#include "machine/state.h"
#include "machine/window.h"

// Trying to open a window connects SDL to the session bus, whose library
// keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this hook by its unmangled name, so it stays extern "C" and outside the
  // namespace. A leak is ignored when its allocation stack matches the pattern.
  return "leak:libdbus-1.so\n";
}

namespace machine {
namespace {

// Rows are packed without padding, so the last byte in use is at w * h * 3 - 1; tests look there
// to see that a whole picture was copied, not just its start.
std::unique_ptr<Picture> Uniform(int w, int h, uint8_t v) {
  auto p = std::make_unique<Picture>();
  p->width = uint16_t(w);
  p->height = uint16_t(h);
  std::fill(p->rgb, p->rgb + size_t(w) * h * 3, v);
  return p;
}

// The frame is the area of the whole monitor image and picture the part its lines cover. They
// differ when the frame has more lines than the picture: 400 lines in a 480-line frame drawn 480
// high leave 40 above and 40 below.
struct LayoutCase {
  int out_w, out_h, pic_w, pic_h, lines;
  ScaleKind scale;
  Rect frame, picture;
};

TEST(LayoutTest, FourByThreeOrWholeMultiplesLetterboxed) {
  const ScaleKind A = ScaleKind::kAspect, I = ScaleKind::kInteger;
  const LayoutCase cases[] = {
      {640, 480, 320, 400, 400, A, {0, 0, 640, 480}, {0, 0, 640, 480}},
      {800, 480, 320, 400, 400, A, {80, 0, 640, 480}, {80, 0, 640, 480}},       // pillarbox
      {640, 600, 320, 200, 200, A, {0, 60, 640, 480}, {0, 60, 640, 480}},       // letterbox
      {640, 480, 720, 400, 400, A, {0, 0, 640, 480}, {0, 0, 640, 480}},         // text mode
      {640, 480, 320, 400, 480, A, {0, 0, 640, 480}, {0, 40, 640, 400}},        // 480-line sync
      {1280, 960, 320, 400, 400, I, {160, 80, 960, 800}, {160, 80, 960, 800}},  // 3x2
      {1280, 960, 320, 400, 480, I, {0, 0, 1280, 960}, {0, 80, 1280, 800}},     // 4x2
      {1000, 800, 320, 200, 200, I, {20, 0, 960, 800}, {20, 0, 960, 800}},  // 3x4: 6:5, nearest 4:3
      {300, 300, 320, 200, 200, I, {0, 37, 300, 225}, {0, 37, 300, 225}},   // too small: 4:3 fit
  };
  for (const LayoutCase& c : cases) {
    const WindowLayout l = ComputeLayout(c.out_w, c.out_h, c.pic_w, c.pic_h, c.lines, c.scale);
    EXPECT_EQ(l.frame, c.frame) << c.out_w << "x" << c.out_h << " " << c.pic_w << "x" << c.pic_h;
    EXPECT_EQ(l.picture, c.picture)
        << c.out_w << "x" << c.out_h << " " << c.pic_w << "x" << c.pic_h;
    // The factors stay at least 1 even when no whole multiple fits, as in the 300x300 case.
    EXPECT_GE(l.scale_x, 1);
    EXPECT_GE(l.scale_y, 1);
    EXPECT_LE(l.picture.w, c.out_w);
    EXPECT_LE(l.picture.h, c.out_h);
  }
}

// Ties the picture's size to the reported factors without fixing which factors are chosen.
TEST(LayoutTest, IntegerFactorsAreExact) {
  const WindowLayout l = ComputeLayout(1920, 1080, 320, 400, 400, ScaleKind::kInteger);
  EXPECT_EQ(l.picture.w, 320 * l.scale_x);
  EXPECT_EQ(l.picture.h, 400 * l.scale_y);
}

// Only both polarities negative turn a shorter picture into a 480-line frame. The last case shows
// that a 480-line picture gets 480 lines under the 400-line pair too.
TEST(MonitorFrameTest, The480LinePairSetsA480LineFrame) {
  struct Case {
    uint16_t height;
    uint8_t hsync_negative, vsync_negative;
    int lines;
  };
  // Miscellaneous Output 63h (400-line pair), E3h (480-line pair), and the
  // other two pairs, which leave the picture filling the screen.
  for (const Case c :
       {Case{400, 1, 0, 400}, Case{400, 1, 1, 480}, Case{400, 0, 1, 400}, Case{400, 0, 0, 400},
        Case{480, 1, 1, 480}, Case{200, 1, 1, 480}, Case{480, 1, 0, 480}}) {
    auto p = Uniform(320, c.height, 0);
    p->hsync_negative = c.hsync_negative;
    p->vsync_negative = c.vsync_negative;
    EXPECT_EQ(MonitorFrameLines(*p), c.lines)
        << c.height << " h" << int(c.hsync_negative) << " v" << int(c.vsync_negative);
  }
}

// The extended flag is part of the answer: Enter and keypad Enter both give 0x1C, and only the
// flag tells them apart.
TEST(ScanCodeTest, SetOneCodesOfTheKeys) {
  struct Case {
    int usage;
    uint8_t code;
    bool extended;
  };
  // USB HID usages (what SDL reports) of Esc, A, Q, M, Z, 1, 9, 0, Enter,
  // Space, Backspace, Tab, left Shift, left Alt, F1, F10, Up, Left, Right,
  // Down, keypad Enter, right Ctrl.
  const Case cases[] = {
      {41, 0x01, false},  {4, 0x1E, false},   {20, 0x10, false}, {16, 0x32, false},
      {29, 0x2C, false},  {30, 0x02, false},  {38, 0x0A, false}, {39, 0x0B, false},
      {40, 0x1C, false},  {44, 0x39, false},  {42, 0x0E, false}, {43, 0x0F, false},
      {225, 0x2A, false}, {226, 0x38, false}, {58, 0x3B, false}, {67, 0x44, false},
      {82, 0x48, true},   {80, 0x4B, true},   {79, 0x4D, true},  {81, 0x50, true},
      {88, 0x1C, true},   {228, 0x1D, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a lookup that leaves the flag untouched
    // fails.
    bool extended = !c.extended;
    EXPECT_EQ(ScanCodeSet1(c.usage, &extended), c.code) << c.usage;
    EXPECT_EQ(extended, c.extended) << c.usage;
  }
  bool extended = true;
  EXPECT_EQ(ScanCodeSet1(0, &extended), 0);    // no key
  EXPECT_EQ(ScanCodeSet1(70, &extended), 0);   // Print Screen: a sequence of its own
  EXPECT_EQ(ScanCodeSet1(500, &extended), 0);  // out of range
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cfg_.clock = ClockMode::kDeterministic;
    closed_calls = 0;
  }
  // The display and the closed handler belong to the process, not to the fixture, so they are
  // taken down here before the next test boots.
  void TearDown() override {
    DisplayShutdown();
    SetWindowClosedHandler(nullptr);
  }
  Config cfg_;
  // Static because the handler is a plain function without an object; the count therefore outlasts
  // a test and SetUp has to clear it.
  static inline int closed_calls = 0;
  static void OnClosed() { ++closed_calls; }
};

TEST_F(DisplayTest, HeadlessWantsNoPicture) {
  cfg_.display = DisplayKind::kNone;
  BootForTest(cfg_);
  EXPECT_FALSE(DisplayWantsPicture());
  DisplayRetrace(nullptr, 0);
  DisplayPump();
  EXPECT_EQ(State().display.sequence, 0u);
}

TEST_F(DisplayTest, AutoWithoutADisplayIsHeadless) {
  const char* saved = std::getenv("DISPLAY");
  // Copied, because the pointer from getenv may not survive the changes to the environment that
  // follow.
  const std::string keep = saved ? saved : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  cfg_.display = DisplayKind::kAuto;
  BootForTest(cfg_);
  EXPECT_FALSE(DisplayWantsPicture());
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
}

// The window is opened at the first retrace with a picture, not at boot. Until then the display
// asks for pictures; once opening has failed it stops asking, and the program runs on.
TEST_F(DisplayTest, WindowThatCannotOpenFallsBackToHeadless) {
  if (!WindowSupported()) GTEST_SKIP() << "built without a window";
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  setenv("DISPLAY", ":32767", 1);  // no X server there
  cfg_.display = DisplayKind::kWindow;
  BootForTest(cfg_);
  const auto p = Uniform(320, 200, 9);
  EXPECT_TRUE(DisplayWantsPicture());  // to open the window
  ::testing::internal::CaptureStderr();
  DisplayRetrace(p.get(), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("cannot open a window"), std::string::npos) << err;
  EXPECT_NE(err.find("running headless"), std::string::npos) << err;
  EXPECT_FALSE(DisplayWantsPicture());
  if (saved)
    setenv("DISPLAY", keep.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

// Follows two pictures from DisplayRetrace to a reader. The reader's seen number decides what
// counts as new, so a second read without a new picture returns false.
TEST_F(DisplayTest, SharedDisplayPublishesEveryPicture) {
  cfg_.display = DisplayKind::kShared;
  BootForTest(cfg_);
  EXPECT_TRUE(DisplayWantsPicture());
  auto seen = uint64_t{0};
  auto out = std::make_unique<Picture>();
  EXPECT_FALSE(ReadSharedPicture(State().display, *out, &seen));  // nothing yet
  const auto a = Uniform(320, 400, 0x11), b = Uniform(360, 480, 0x22);
  a->hsync_negative = a->vsync_negative = 1;
  DisplayRetrace(a.get(), 1000);
  EXPECT_EQ(State().display.sequence, 1u);
  // The picture's number picks its slot: picture 1 is in slot 1 and picture 2 in slot 2.
  EXPECT_EQ(State().display.slots[1].time_ns, 1000);
  ASSERT_TRUE(ReadSharedPicture(State().display, *out, &seen));
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(out->width, 320);
  EXPECT_EQ(out->height, 400);
  EXPECT_EQ(out->rgb[320 * 400 * 3 - 1], 0x11);
  EXPECT_EQ(MonitorFrameLines(*out), 480);  // the sync polarities travel with it
  EXPECT_FALSE(ReadSharedPicture(State().display, *out, &seen));  // not new
  DisplayRetrace(nullptr, 2000);  // a retrace without a picture publishes none
  EXPECT_EQ(State().display.sequence, 1u);
  DisplayRetrace(b.get(), 3000);
  ASSERT_TRUE(ReadSharedPicture(State().display, *out, &seen));
  EXPECT_EQ(out->width, 360);
  EXPECT_EQ(out->rgb[360 * 480 * 3 - 1], 0x22);
  // Picture b left its polarities at zero, so this shows that nothing of picture a stays behind in
  // out.
  EXPECT_EQ(out->vsync_negative, 0);
  EXPECT_EQ(State().display.slots[2].time_ns, 3000);
}

// The request is acted on by the next DisplayRetrace, on the program's side, and later retraces
// and pumps do not report it again.
TEST_F(DisplayTest, SharedQuitCallsTheClosedHandlerOnce) {
  cfg_.display = DisplayKind::kShared;
  BootForTest(cfg_);
  SetWindowClosedHandler(OnClosed);
  const auto a = Uniform(8, 8, 1);
  DisplayRetrace(a.get(), 0);
  EXPECT_EQ(closed_calls, 0);
  RequestSharedQuit(State().display);
  DisplayRetrace(a.get(), 10);
  EXPECT_EQ(closed_calls, 1);
  // The handler returned: the program goes on headless.
  DisplayRetrace(a.get(), 20);
  DisplayPump();
  EXPECT_EQ(closed_calls, 1);
  EXPECT_FALSE(DisplayWantsPicture());
}

// EXPECT_EXIT runs the retrace in a child process, so the exit does not end the test program. A
// retrace without a picture is enough to notice the request. Status 130 is 128 + 2, the shell's
// convention for a program ended by SIGINT.
TEST_F(DisplayTest, WithoutAHandlerClosingExitsWith130) {
  cfg_.display = DisplayKind::kShared;
  BootForTest(cfg_);
  RequestSharedQuit(State().display);
  EXPECT_EXIT(DisplayRetrace(nullptr, 0), ::testing::ExitedWithCode(130), "Window closed");
}

}  // namespace
}  // namespace machine
