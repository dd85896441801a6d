// The front end's window under a real X server (Xvfb, started here when no
// display is set): the pictures a program on the shared machine publishes.
#include "pc/front_window.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/core_testing.h"
#include "machine/display_shared.h"
#include "machine/state.h"
#include "machine/window.h"
#include "machine/xvfb_testing.h"

namespace pc {
namespace {

std::string g_skip;
std::vector<uint8_t> g_presented;      // the value of each picture presented, in order
uint32_t* g_last_presented = nullptr;  // the same, shared with the publishing child

void OnPresent(const machine::Picture& p) {
  g_presented.push_back(p.rgb[0]);
  std::atomic_ref<uint32_t>(*g_last_presented).store(p.rgb[0]);
}

class FrontWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_skip = machine::testing::XvfbForTest::Start(); }
  static void TearDownTestSuite() { machine::testing::XvfbForTest::Stop(); }
  void SetUp() override {
    if (!g_skip.empty()) GTEST_SKIP() << g_skip;
  }
  void TearDown() override {
    machine::SetPresentObserver(nullptr);
    CloseFrontWindow();
  }
};

void Publish(uint8_t value) {
  static machine::Picture p;
  p.width = 320;
  p.height = 200;
  std::fill(p.rgb, p.rgb + 320 * 200 * 3, value);
  machine::WriteSharedPicture(machine::State().display, p, value, 70000);
}

// A program publishes bursts of pictures, each burst at once (so that the
// window is up to three pictures behind), and repeats a picture now and
// then; it goes on once the window has shown the last of a burst. The window
// presents every new picture once, in order, and no repeat.
TEST_F(FrontWindowTest, EachPublishedPictureIsPresentedOnceInOrder) {
  machine::testing::TempMachineFile file;
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kRealTime;
  cfg.display = machine::DisplayKind::kNone;
  cfg.machine_file = file.path;
  machine::BootForTest(cfg);
  ASSERT_TRUE(OpenFrontWindow());
  void* mem =
      mmap(nullptr, sizeof(uint32_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  g_last_presented = new (mem) uint32_t{0};
  g_presented.clear();
  machine::SetPresentObserver(OnPresent);
  const std::vector<std::vector<uint8_t>> kBursts = {
      {1, 2, 3}, {3, 4, 5}, {6, 6, 7}, {8, 9, 10}, {10, 10, 11}, {12}, {12, 13, 13}};
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::atomic_ref<uint32_t> shown(*g_last_presented);
    for (const std::vector<uint8_t>& burst : kBursts) {
      for (uint8_t v : burst) Publish(v);
      // A guard against waiting for ever, not a timing: 20 s.
      for (int i = 0; i < 20000 && shown.load() != burst.back(); ++i) usleep(1000);
    }
    _exit(0);
  }
  // The front end's loop while a child runs.
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    ASSERT_TRUE(ServiceFrontWindow());
    WaitForFrontWindow();
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(g_presented, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  munmap(mem, sizeof(uint32_t));
}

}  // namespace
}  // namespace pc
