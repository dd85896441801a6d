// The shared display between a program and a viewer in another process.
#include "machine/display_shared.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace machine {
namespace {

// A display shared with a child process (an anonymous shared mapping).
struct SharedMapping {
  DisplayShared* shared = nullptr;
  SharedMapping() {
    void* mem = mmap(nullptr, sizeof(DisplayShared), PROT_READ | PROT_WRITE,
                     MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mem != MAP_FAILED) shared = new (mem) DisplayShared{};
  }
  ~SharedMapping() {
    if (shared) munmap(shared, sizeof(DisplayShared));
  }
};

void Publish(DisplayShared& shared, Picture& p, uint8_t value) {
  p.width = 8;
  p.height = 8;
  std::fill(p.rgb, p.rgb + 8 * 8 * 3, value);
  WriteSharedPicture(shared, p, value, 70000);
}

bool ExitedCleanly(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A reader that took picture 1 while `behind` more were published since:
// reading the next each time it gets them all in order while the slots keep
// them, else the newest; reading the newest gets only that.
TEST(SharedPictureTest, AReaderBehindGetsThePicturesInOrderWhileTheyAreKept) {
  const struct {
    int behind;
    SharedRead which;
    std::vector<uint8_t> read;
  } kCases[] = {
      {1, SharedRead::kNext, {2}},
      {3, SharedRead::kNext, {2, 3, 4}},
      {kSharedPictureSlots, SharedRead::kNext, {2, 3, 4, 5}},
      {kSharedPictureSlots + 1, SharedRead::kNext, {6}},
      {3 * kSharedPictureSlots, SharedRead::kNext, {13}},
      {3, SharedRead::kNewest, {4}},
  };
  static_assert(kSharedPictureSlots == 4, "the cases count on four slots");
  auto p = std::make_unique<Picture>();
  for (const auto& c : kCases) {
    auto shared = std::make_unique<DisplayShared>();
    uint64_t seen = 0;
    Publish(*shared, *p, 1);
    ASSERT_TRUE(ReadSharedPicture(*shared, *p, &seen, c.which));
    for (int i = 0; i < c.behind; ++i) Publish(*shared, *p, uint8_t(2 + i));
    std::vector<uint8_t> read;
    while (ReadSharedPicture(*shared, *p, &seen, c.which)) {
      read.push_back(p->rgb[8 * 8 * 3 - 1]);
      EXPECT_EQ(seen, uint64_t(p->rgb[0])) << "the number travels with the picture";
    }
    EXPECT_EQ(read, c.read) << c.behind << " behind";
    EXPECT_EQ(seen, uint64_t(1 + c.behind));
  }
}

// A reader in another process never sees half of one picture and half of
// the next: every picture it takes is whole, and they come in order.
TEST(SharedPictureTest, AReaderInAnotherProcessSeesWholePicturesInOrder) {
  for (const SharedRead which : {SharedRead::kNewest, SharedRead::kNext}) {
    SharedMapping m;
    ASSERT_NE(m.shared, nullptr);
    constexpr int kPictures = 300;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto p = std::make_unique<Picture>();
      for (int i = 1; i <= kPictures; ++i) {
        p->width = uint16_t(320 + i % 2 * 40);
        p->height = 400;
        std::fill(p->rgb, p->rgb + size_t(p->width) * p->height * 3, uint8_t(i));
        WriteSharedPicture(*m.shared, *p, i, 70000);
      }
      _exit(0);
    }
    auto out = std::make_unique<Picture>();
    uint64_t seen = 0, previous = 0;
    int taken = 0;
    while (seen < uint64_t(kPictures)) {
      if (!ReadSharedPicture(*m.shared, *out, &seen, which)) continue;
      ++taken;
      ASSERT_GT(seen, previous);
      previous = seen;
      const uint8_t v = uint8_t(seen);
      ASSERT_EQ(out->width, 320 + seen % 2 * 40);
      const size_t n = size_t(out->width) * out->height * 3;
      ASSERT_EQ(std::count(out->rgb, out->rgb + n, v), ptrdiff_t(n)) << "picture " << seen;
    }
    EXPECT_TRUE(ExitedCleanly(child));
    EXPECT_GE(taken, 1);
  }
}

// The viewer sleeps on the shared mapping until the program publishes; the
// program wakes it (a viewer that is not woken runs out of time: false).
TEST(SharedPictureTest, AViewerSleepsUntilAPictureIsPublished) {
  SharedMapping m;
  ASSERT_NE(m.shared, nullptr);
  EXPECT_FALSE(WaitForSharedPicture(*m.shared, 0, 1'000'000));  // nothing comes: time runs out
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Publish once the viewer waits (or gives up waiting for it).
    std::atomic_ref<uint32_t> waiting(m.shared->viewers_waiting);
    for (int i = 0; i < 20000 && waiting.load() == 0; ++i) usleep(1000);
    auto p = std::make_unique<Picture>();
    Publish(*m.shared, *p, 7);
    _exit(0);
  }
  EXPECT_TRUE(WaitForSharedPicture(*m.shared, 0, 60'000'000'000));
  EXPECT_EQ(NewestSharedPicture(*m.shared), 1u);
  EXPECT_TRUE(ExitedCleanly(child));
  // A picture the viewer has not taken: no sleep at all.
  EXPECT_TRUE(WaitForSharedPicture(*m.shared, 0, 60'000'000'000));
  auto out = std::make_unique<Picture>();
  uint64_t seen = 0;
  ASSERT_TRUE(ReadSharedPicture(*m.shared, *out, &seen, SharedRead::kNext));
  EXPECT_EQ(out->rgb[0], 7);
  EXPECT_EQ(m.shared->viewers_waiting, 0u);
}

}  // namespace
}  // namespace machine
