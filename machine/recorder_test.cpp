// The recorder through the display's entry points, fed by hand the way the
// VGA feeds it: the frame counter set, then DisplayWantsPicture and
// DisplayRetrace at each vertical retrace.
#include "machine/recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>

#include "machine/bios_video.h"
#include "machine/config.h"
#include "machine/crc32.h"
#include "machine/display.h"
#include "machine/png.h"
#include "machine/ports.h"
#include "machine/quote.h"
#include "machine/song.h"
#include "machine/state.h"
#include "machine/test_png_reader.h"
#include "machine/video_memory.h"

namespace machine {
namespace {

namespace fs = std::filesystem;

using WallClock = std::chrono::steady_clock;

constexpr int64_t kMs = 1'000'000;
constexpr int64_t kRowNs = 120 * kMs;  // 125 BPM, speed 6

std::unique_ptr<Picture> Filled(int w, int h, uint8_t seed) {
  auto p = std::make_unique<Picture>();
  p->width = uint16_t(w);
  p->height = uint16_t(h);
  for (size_t i = 0; i < size_t(w) * h * 3; ++i) p->rgb[i] = uint8_t(i * 31 + seed);
  return p;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

bool IsTraceLine(const std::string& line) {
  static const std::regex re(R"(t=\d+ pos=\d+:\d+ size=\d+x\d+ crc=[0-9a-f]{8})");
  return std::regex_match(line, re);
}

// What a body run in a child process printed.
struct ChildOutput {
  std::string out, err;
};
ChildOutput InChild(const fs::path& dir, const std::function<void()>& body) {
  const std::string out = (dir / "child.out").string(), err = (dir / "child.err").string();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr))
      ::_exit(120);
    body();
    std::fflush(nullptr);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const auto text = [](const std::string& p) {
    const std::vector<uint8_t> b = ReadBytes(p);
    return std::string(b.begin(), b.end());
  };
  return {text(out), text(err)};
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("recorder_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    cfg_.clock = ClockMode::kDeterministic;
    cfg_.display = DisplayKind::kNone;
    cfg_.song_order = 30;
    cfg_.song_row = 12;
  }
  void TearDown() override {
    DisplayShutdown();
    fs::remove_all(dir_);
  }
  void Boot() { BootForTest(cfg_); }
  // Moves the machine to virtual time t and plays the song up to it,
  // without running any other event.
  static void AdvanceTo(int64_t t) {
    State().clock.now_ns = t;
    while (SongNextChangeNs() <= t) SongRunDue();
  }
  // One vertical retrace at t: what the VGA does.
  static bool Retrace(int64_t t, const Picture& pic, uint64_t frame) {
    AdvanceTo(t);
    State().vga.frame_count = frame;
    const bool wanted = DisplayWantsPicture();
    DisplayRetrace(wanted ? &pic : nullptr, t);
    return wanted;
  }
  std::vector<std::string> Lines(const std::string& path) const {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  std::vector<std::string> Snapshots() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "snaps"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Trace() const { return (dir_ / "trace.txt").string(); }
  fs::path dir_;
  Config cfg_;
};

std::string Hex(uint32_t v) {
  char s[16];
  std::snprintf(s, sizeof s, "%08x", v);
  return s;
}

uint32_t ZlibCrc(const Picture& p) {
  return uint32_t(crc32(0, p.rgb, uInt(size_t(p.width) * p.height * 3)));
}

TEST(PictureCrcTest, KnownValue) {
  auto p = std::make_unique<Picture>();
  p->width = 3;
  p->height = 1;
  std::memcpy(p->rgb, "123456789", 9);
  EXPECT_EQ(PictureCrc(*p), 0xCBF43926u);
}

// Each CRC follows from the last picture's by what changed: whatever the
// change (none, one byte at either end or at a block edge, a stretch, two
// far apart, all of it, the size), the value is zlib's CRC of all the bytes.
TEST(PictureCrcTest, SuccessivePicturesGiveZlibsValue) {
  struct Edit {
    const char* name;
    size_t from, to;  // bytes [from, to) of the picture change (to 0: its end)
  };
  const Edit edits[] = {
      {"nothing", 0, 0},
      {"first byte", 0, 1},
      {"last byte", 383999, 384000},
      {"a block edge", 4095, 4097},
      {"a stretch", 90000, 200000},
      {"all", 0, 384000},
      {"all back", 0, 384000},
      {"first byte again", 0, 1},
  };
  auto p = std::make_unique<Picture>();
  for (auto [w, h] : {std::pair{320, 400}, {17, 31}, {320, 400}}) {
    p->width = uint16_t(w);
    p->height = uint16_t(h);
    const size_t bytes = size_t(w) * h * 3;
    for (size_t i = 0; i < bytes; ++i) p->rgb[i] = uint8_t(i * 7 + i / 960);
    EXPECT_EQ(PictureCrc(*p), ZlibCrc(*p)) << w << "x" << h;
    for (const Edit& e : edits) {
      for (size_t i = std::min(e.from, bytes); i < std::min(e.to, bytes); ++i) p->rgb[i] ^= 0x5A;
      EXPECT_EQ(PictureCrc(*p), ZlibCrc(*p)) << e.name << " of " << w << "x" << h;
    }
    // Two changes far apart.
    p->rgb[5] ^= 1;
    p->rgb[bytes - 5] ^= 1;
    EXPECT_EQ(PictureCrc(*p), ZlibCrc(*p)) << "both ends of " << w << "x" << h;
  }
}

// Pictures made by the scanout over the last one, where the CRC reads only
// the lines that changed: whatever changed (nothing, a line, a line made as
// the one above, lines far apart, the palette, the size), and whatever came
// in between (a picture from another buffer, one made by hand, the same one
// again), the value is zlib's CRC of all the bytes.
TEST(PictureCrcTest, ScannedPicturesGiveZlibsValue) {
  struct Step {
    const char* what;
    void (*change)();
  };
  const Step steps[] = {
      {"the first picture", [] {}},
      {"nothing", [] {}},
      {"the first pixel", [] { VideoWrite8(0xA000, 0, 0x11); }},
      {"the last pixel", [] { VideoWrite8(0xA000, 63999, 0x12); }},
      {"two rows far apart",
       [] { VideoWrite8(0xA000, 3 * 320 + 9, 0x13), VideoWrite8(0xA000, 190 * 320 + 1, 0x14); }},
      {"a row as the one above",
       [] {
         for (int x = 0; x < 320; ++x)
           VideoWrite8(0xA000, uint16_t(41 * 320 + x), VideoRead8(0xA000, uint16_t(40 * 320 + x)));
       }},
      {"a DAC register", [] { Out8(0x3C8, 0x13), Out8(0x3C9, 9), Out8(0x3C9, 9), Out8(0x3C9, 9); }},
      {"single scan", [] { Out16(0x3D4, 0x4009); }},
      {"unchained", [] { Out16(0x3C4, 0x0604), Out16(0x3D4, 0x0014), Out16(0x3D4, 0xE317); }},
      {"a stretch",
       [] {
         for (int a = 2000; a < 9000; ++a) State().vga.planes[a & 3][a] ^= 0x21;
       }},
  };
  Config cfg;
  cfg.clock = ClockMode::kDeterministic;
  cfg.display = DisplayKind::kNone;
  BootForTest(cfg);
  BiosSetMode(0x13);
  for (int a = 0; a < 64000; ++a) VideoWrite8(0xA000, uint16_t(a), uint8_t(a * 7 + a / 320));
  auto pic = std::make_unique<Picture>(), other = std::make_unique<Picture>();
  auto by_hand = Filled(320, 400, 3);
  for (const Step& step : steps) {
    step.change();
    Scanout(*pic);
    EXPECT_EQ(PictureCrc(*pic), ZlibCrc(*pic)) << step.what;
    EXPECT_EQ(PictureCrc(*pic), ZlibCrc(*pic)) << step.what << ", again";
  }
  // What comes between two pictures of a buffer does not count as the last.
  const std::pair<const char*, const Picture*> between[] = {{"by hand", by_hand.get()},
                                                            {"another buffer", other.get()}};
  for (const auto& [what, p] : between) {
    Scanout(*other);
    EXPECT_EQ(PictureCrc(*p), ZlibCrc(*p)) << what;
    State().vga.planes[1][4321] ^= 0x40;
    Scanout(*pic);
    EXPECT_EQ(PictureCrc(*pic), ZlibCrc(*pic)) << "after " << what;
  }
  DisplayShutdown();  // the retraces on the way chose the display sinks
}

TEST_F(RecorderTest, TraceHasOneLinePerRetrace) {
  cfg_.trace_path = Trace();
  Boot();
  const auto a = Filled(320, 400, 1), b = Filled(360, 480, 2), c = Filled(720, 400, 3);
  EXPECT_TRUE(Retrace(0, *a, 0));
  EXPECT_TRUE(Retrace(14 * kMs, *a, 1));
  EXPECT_TRUE(Retrace(2 * kRowNs + 5, *b, 2));
  EXPECT_TRUE(Retrace(52 * kRowNs, *c, 3));  // 30:12 + 52 rows = 31:0
  DisplayShutdown();
  const std::vector<std::string> want = {
      "t=0 pos=30:12 size=320x400 crc=" + Hex(ZlibCrc(*a)),
      "t=14000000 pos=30:12 size=320x400 crc=" + Hex(ZlibCrc(*a)),
      "t=240000005 pos=30:14 size=360x480 crc=" + Hex(ZlibCrc(*b)),
      "t=6240000000 pos=31:0 size=720x400 crc=" + Hex(ZlibCrc(*c)),
  };
  EXPECT_EQ(Lines(Trace()), want);
  EXPECT_NE(ZlibCrc(*a), ZlibCrc(*b));
}

// A run starts the trace afresh (an earlier run's trace, even one cut off in
// the middle of a line, is gone); the next program on the same machine
// continues it.
TEST_F(RecorderTest, TraceStartsAfreshAndTheNextProgramContinuesIt) {
  cfg_.trace_path = Trace();
  { std::ofstream(Trace()) << "t=1 pos=30:12 size=320x200 crc=0\nt=2 pos=3"; }
  Boot();
  const auto a = Filled(320, 200, 9);
  Retrace(0, *a, 0);
  DisplayShutdown();  // the first program ends
  Retrace(kRowNs, *a, 1);
  DisplayShutdown();
  const auto lines = Lines(Trace());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 20), "t=0 pos=30:12 size=3");
  EXPECT_EQ(lines[1].substr(0, 26), "t=120000000 pos=30:13 size");
}

// The lines are written in batches: each line is in the file at the latest
// at the first retrace 100 ms of wall time after it came.
TEST_F(RecorderTest, TraceIsWrittenAtLeastEvery100Ms) {
  static WallClock::time_point wall;
  wall = WallClock::now();
  SetRecorderWallClockForTest([] { return wall; });
  cfg_.trace_path = Trace();
  Boot();
  const auto a = Filled(8, 8, 1);
  const auto file_lines = [&] { return Lines(Trace()).size(); };
  Retrace(0, *a, 0);
  wall += std::chrono::milliseconds(60);
  Retrace(14 * kMs, *a, 1);
  EXPECT_EQ(file_lines(), 0u);
  wall += std::chrono::milliseconds(40);
  Retrace(28 * kMs, *a, 2);  // the first line is 100 ms old: all three go out
  EXPECT_EQ(file_lines(), 3u);
  Retrace(42 * kMs, *a, 3);
  wall += std::chrono::milliseconds(100);
  DisplayPump();  // between retraces too
  EXPECT_EQ(file_lines(), 4u);
  SetRecorderWallClockForTest(nullptr);
}

// A full disk: the write that fills it takes part of a batch; the line it
// cut is taken off again, the failure is said once, and the run goes on
// without the trace. (The file size limit stands in for the disk.)
TEST_F(RecorderTest, FullDiskLeavesWholeLinesAndIsReportedOnce) {
  cfg_.trace_path = Trace();
  const ChildOutput r = InChild(dir_, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Boot();
    const auto a = Filled(8, 8, 1);
    for (uint64_t f = 0; f < 100; ++f) {
      Retrace(int64_t(f) * 14 * kMs, *a, f);
      if (f == 50) RecorderFlush();
    }
    DisplayShutdown();
    std::printf("failed %d\n", int(RecorderTraceFailed()));
  });
  EXPECT_EQ(r.out, "failed 1\n");
  EXPECT_EQ(r.err, "VPC_TRACE: cannot write " + QuoteValue(Trace()) +
                       ": File too large; the run goes on without the trace\n");
  const std::vector<uint8_t> bytes = ReadBytes(Trace());
  ASSERT_FALSE(bytes.empty());
  EXPECT_LE(bytes.size(), 1000u);
  EXPECT_EQ(bytes.back(), '\n');
  for (const std::string& l : Lines(Trace())) EXPECT_TRUE(IsTraceLine(l)) << l;
}

TEST_F(RecorderTest, DeviceThatIsFullIsReportedOnce) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  cfg_.trace_path = "/dev/full";
  const ChildOutput r = InChild(dir_, [&] {
    Boot();
    const auto a = Filled(8, 8, 1);
    for (uint64_t f = 0; f < 10; ++f) {
      Retrace(int64_t(f) * 14 * kMs, *a, f);
      RecorderFlush();
    }
    DisplayShutdown();
    std::printf("failed %d\n", int(RecorderTraceFailed()));
  });
  EXPECT_EQ(r.out, "failed 1\n");
  EXPECT_EQ(r.err,
            "VPC_TRACE: cannot write \"/dev/full\": No space left on device; the run goes on "
            "without the trace\n");
}

TEST_F(RecorderTest, CrcCoversExactlyThePictureBytes) {
  const auto p = Filled(320, 400, 5);
  const uint32_t base = PictureCrc(*p);
  const size_t last = size_t(320) * 400 * 3 - 1;
  for (size_t at : {size_t(0), size_t(320 * 3 + 1), last}) {
    p->rgb[at] ^= 1;
    EXPECT_NE(PictureCrc(*p), base) << at;
    p->rgb[at] ^= 1;
  }
  p->rgb[last + 1] ^= 0xFF;  // beyond the picture: not part of it
  EXPECT_EQ(PictureCrc(*p), base);
  EXPECT_EQ(PictureCrc(*p), ZlibCrc(*p));
}

TEST_F(RecorderTest, SnapshotAtTimeIsTheFirstRetraceAtOrAfterIt) {
  cfg_.snap_dir = (dir_ / "snaps").string();
  cfg_.snap_at = {Moment{false, 500 * kMs, 0, 0}};
  Boot();
  const auto before = Filled(320, 400, 1), shot = Filled(320, 400, 2);
  EXPECT_FALSE(Retrace(486 * kMs, *before, 34));
  EXPECT_TRUE(Retrace(500 * kMs, *shot, 35));
  EXPECT_FALSE(Retrace(514 * kMs, *before, 36));
  EXPECT_FALSE(Retrace(900 * kMs, *before, 37));
  // 500 ms is 4 rows after 30:12.
  const std::vector<std::string> want = {"snap-030-16-00000035-display.png",
                                         "snap-030-16-00000035.png"};
  ASSERT_EQ(Snapshots(), want);
  testing::PngImage raw, shown;
  ASSERT_EQ(testing::ReadPng((dir_ / "snaps" / want[1]).string(), raw), "");
  EXPECT_EQ(raw.width, 320);
  EXPECT_EQ(raw.height, 400);
  EXPECT_TRUE(std::equal(raw.rgb.begin(), raw.rgb.end(), shot->rgb));
  ASSERT_EQ(testing::ReadPng((dir_ / "snaps" / want[0]).string(), shown), "");
  EXPECT_EQ(shown.width, 640);
  EXPECT_EQ(shown.height, 480);
}

// A raw snapshot of a 256-colour picture is an indexed PNG: the DAC
// register of every pixel (after the pel mask), with the DAC's colours at
// that frame as the palette. The snapshot as displayed stays RGB.
TEST_F(RecorderTest, RawSnapshotIsIndexedWithTheDacAsPalette) {
  cfg_.snap_dir = (dir_ / "snaps").string();
  cfg_.snap_every = 1;
  Boot();
  BiosSetMode(0x13);
  Out8(0x3C8, 0);
  for (int i = 0; i < 256; ++i) {
    Out8(0x3C9, uint8_t(i & 63));
    Out8(0x3C9, uint8_t((i * 5 + 7) & 63));
    Out8(0x3C9, uint8_t(63 - (i >> 2)));
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) VideoWrite8(0xA000, uint16_t(y * 320 + x), uint8_t(x ^ y));
  auto pic = std::make_unique<Picture>();
  uint64_t frame = 0;
  for (const uint8_t mask : {uint8_t(0xFF), uint8_t(0x3F)}) {
    Out8(0x3C6, mask);
    Scanout(*pic);
    const int64_t t = int64_t(frame) * 14 * kMs;
    ASSERT_TRUE(Retrace(t, *pic, frame));
    const RetraceInfo at{t, SongPosition(), frame++};
    const std::string stem = (dir_ / "snaps" / SnapshotStem(at)).string();
    testing::PngImage raw, shown;
    ASSERT_EQ(testing::ReadPng(stem + ".png", raw), "");
    ASSERT_TRUE(raw.indexed);
    ASSERT_EQ(raw.width, 320);
    ASSERT_EQ(raw.height, 400);
    ASSERT_EQ(raw.palette.size(), 256u * 3);
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k)
        ASSERT_EQ(raw.palette[size_t(i) * 3 + size_t(k)], (State().vga.dac[i][k] * 255 + 31) / 63)
            << i;
    for (int y : {0, 1, 2, 199, 399})
      for (int x : {0, 1, 5, 319})
        ASSERT_EQ(raw.index[size_t(y) * 320 + size_t(x)], (x ^ (y / 2)) & mask) << x << "," << y;
    EXPECT_TRUE(std::equal(raw.rgb.begin(), raw.rgb.end(), pic->rgb));
    ASSERT_EQ(testing::ReadPng(stem + "-display.png", shown), "");
    EXPECT_FALSE(shown.indexed);
    EXPECT_EQ(shown.rgb, RenderAsDisplayed(*pic, 640, 480));
  }
}

TEST_F(RecorderTest, SnapshotAtMusicPosition) {
  cfg_.snap_dir = (dir_ / "snaps").string();
  cfg_.snap_at = {Moment{true, 0, 31, 0}, Moment{true, 0, 30, 20}};
  Boot();
  const auto p = Filled(320, 200, 7);
  uint64_t frame = 0;
  std::vector<uint64_t> taken;
  // A retrace every 50 ms: several per row, so only the first of the row counts.
  for (int64_t t = 0; t < 60 * kRowNs; t += 50 * kMs, ++frame)
    if (Retrace(t, *p, frame)) taken.push_back(frame);
  const std::vector<std::string> want = {
      "snap-030-20-00000020-display.png", "snap-030-20-00000020.png",
      "snap-031-00-00000125-display.png", "snap-031-00-00000125.png"};
  EXPECT_EQ(Snapshots(), want);
  EXPECT_EQ(taken, (std::vector<uint64_t>{20, 125}));
}

TEST_F(RecorderTest, EveryNthFrameCountsTheMachinesFrames) {
  cfg_.snap_dir = (dir_ / "snaps").string();
  cfg_.snap_every = 4;
  Boot();
  const auto p = Filled(16, 16, 3);
  for (uint64_t f = 5; f <= 9; ++f) Retrace(int64_t(f) * 14 * kMs, *p, f);
  DisplayShutdown();  // the next program continues the machine's count
  for (uint64_t f = 10; f <= 12; ++f) Retrace(int64_t(f) * 14 * kMs, *p, f);
  std::vector<std::string> names = Snapshots();
  names.erase(std::remove_if(names.begin(), names.end(),
                             [](const std::string& n) { return n.find("-display") != n.npos; }),
              names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"snap-030-12-00000008.png", "snap-030-13-00000012.png"}));
}

// A moment that passed while an earlier program ran is not taken again by
// the next one; one that is still ahead is.
TEST_F(RecorderTest, PassedMomentsStayPassedAcrossPrograms) {
  cfg_.snap_dir = (dir_ / "snaps").string();
  cfg_.snap_at = {Moment{false, 100 * kMs, 0, 0}, Moment{false, 300 * kMs, 0, 0}};
  Boot();
  const auto p = Filled(16, 16, 3);
  Retrace(90 * kMs, *p, 1);
  Retrace(110 * kMs, *p, 2);
  DisplayShutdown();
  EXPECT_FALSE(Retrace(200 * kMs, *p, 3));
  EXPECT_TRUE(Retrace(310 * kMs, *p, 4));
  EXPECT_EQ(Snapshots().size(), 4u);
}

TEST_F(RecorderTest, PictureOnlyWhenSomethingNeedsIt) {
  Boot();
  const auto p = Filled(16, 16, 3);
  EXPECT_FALSE(Retrace(0, *p, 0));  // headless, nothing recorded
}

TEST_F(RecorderTest, UnwritableTraceStopsWithTheVariable) {
  cfg_.trace_path = (dir_ / "no" / "such" / "trace.txt").string();
  Boot();
  EXPECT_EXIT(DisplayWantsPicture(), ::testing::ExitedWithCode(2), "^VPC_TRACE: cannot open ");
}

TEST(SnapshotStemTest, NamesSortByPositionThenFrame) {
  EXPECT_EQ(SnapshotStem(RetraceInfo{0, {3, 7}, 42}), "snap-003-07-00000042");
  EXPECT_LT(SnapshotStem(RetraceInfo{0, {3, 63}, 900}), SnapshotStem(RetraceInfo{0, {12, 0}, 901}));
}

}  // namespace
}  // namespace machine
