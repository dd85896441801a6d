// Whole runs of the front end: programs one after another on one machine.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "machine/interrupts.h"
#include "machine/song.h"
#include "machine/state.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;

const std::string kPc = std::string(PRESENT_BUILD_DIR) + "/pc/pc";
const std::string kData = std::string(PRESENT_BUILD_DIR) + "/data";

// The runs keep their run directories in a scratch directory of the test's.
runtime::ChildRun RunPc(const std::vector<std::string>& args) {
  static const runtime::ScratchDir tmp;
  return runtime::RunExecutable(kPc, "/", {"PATH=/usr/bin:/bin", "TMPDIR=" + tmp.path}, args);
}

struct TraceLine {
  int64_t t;
  int order, row;
  std::string size;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> lines;
  std::ifstream in(path);
  const std::regex re(R"(t=(\d+) pos=(\d+):(\d+) size=(\d+x\d+) crc=[0-9a-f]{8})");
  for (std::string l; std::getline(in, l);) {
    std::smatch m;
    if (!std::regex_match(l, m, re)) {
      ADD_FAILURE() << "trace line: " << l;
      continue;
    }
    lines.push_back({std::stoll(m[1]), std::stoi(m[2]), std::stoi(m[3]), m[4]});
  }
  return lines;
}

TEST(PcRunTest, ObjectsThenPhongOnOneSongAndOneClock) {
  runtime::ScratchDir s;
  const std::string trace = s.path + "/trace.txt", mach = s.path + "/machine";
  const runtime::ChildRun r =
      RunPc({"--fast", "--headless", "--song-start=30", "--song-factor=8", "--trace=" + trace,
             "--snap-dir=" + s.path, "--snap-at=52:60,53:2", "--machine=" + mach, "run", "objects",
             "phong"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<TraceLine> lines = ReadTrace(trace);
  ASSERT_GT(lines.size(), 100u);
  bool before = false, after = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_GT(lines[i].t, lines[i - 1].t) << "line " << i;
    ASSERT_GE(lines[i].order * 64 + lines[i].row, lines[i - 1].order * 64 + lines[i - 1].row);
    before = before || lines[i].order < 53;
    after = after || lines[i].order > 53;
  }
  EXPECT_TRUE(before && after);
  EXPECT_EQ(lines.back().order, 62);
  int snaps = 0;
  for (const auto& e : fs::directory_iterator(s.path)) {
    snaps += e.path().filename().string().rfind("snap-05", 0) == 0;
  }
  EXPECT_EQ(snaps, 4);  // two moments, each raw and as displayed
  runtime::AttachTestMachine(mach);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
}

std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The snapshots of a directory by file name, with the order each was taken at.
std::map<std::string, int> Snapshots(const std::string& dir) {
  std::map<std::string, int> snaps;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("snap-", 0) == 0) snaps[name] = std::stoi(name.substr(5, 3));
  }
  return snaps;
}

// The show from 40:0 against the whole show, both on the deterministic clock
// with the same song factor, key schedule and recording. The keys go out
// before 40:0, one at 3 s and Esc at 20:0, held: the credits (the only part
// that reads the keyboard) then end at their first frame, so the end of the
// trace shows whether the keys reached the machine during the catch-up.
class ShowFromPositionTest : public ::testing::Test {
 protected:
  struct Show {
    runtime::ScratchDir dir;
    runtime::ChildRun run;
    std::string trace() const { return dir.path + "/trace.txt"; }
  };
  static inline std::unique_ptr<Show> whole_, from40_;

  static std::unique_ptr<Show> Play(const std::string& song_start) {
    auto s = std::make_unique<Show>();
    std::vector<std::string> args = {"--fast",
                                     "--headless",
                                     "--song-factor=8",
                                     "--keys=3s=1c,20:0=01",
                                     "--trace=" + s->trace(),
                                     "--snap-dir=" + s->dir.path,
                                     "--snap-at=10s,20:0,41:0,57:0",
                                     "--snap-every=900"};
    if (!song_start.empty()) args.push_back("--song-start=" + song_start);
    args.push_back("show");
    s->run = RunPc(args);
    return s;
  }
  static void SetUpTestSuite() {
    whole_ = Play("");
    from40_ = Play("40:0");
  }
  static void TearDownTestSuite() {
    whole_.reset();
    from40_.reset();
  }
  void SetUp() override {
    ASSERT_EQ(whole_->run.exit_code, 0) << whole_->run.err;
    ASSERT_EQ(from40_->run.exit_code, 0) << from40_->run.err;
  }
};

TEST_F(ShowFromPositionTest, SnapshotsAreTheWholeShowsFromThePositionOn) {
  const std::map<std::string, int> whole = Snapshots(whole_->dir.path);
  std::map<std::string, int> expected;
  for (const auto& [name, order] : whole) {
    if (order >= 40) expected[name] = order;
  }
  ASSERT_LT(expected.size(), whole.size());  // some were taken before 40:0
  EXPECT_EQ(Snapshots(from40_->dir.path), expected);
  int at_moments = 0;
  for (const auto& [name, order] : expected) {
    at_moments += name.rfind("snap-041-00-", 0) == 0 || name.rfind("snap-057-00-", 0) == 0;
    EXPECT_EQ(runtime::ReadWholeFile(from40_->dir.path + "/" + name),
              runtime::ReadWholeFile(whole_->dir.path + "/" + name))
        << name;
  }
  EXPECT_EQ(at_moments, 4);  // 41:0 and 57:0, each raw and as displayed
}

TEST_F(ShowFromPositionTest, TraceBeginsAtThePositionWithTheWholeShowsLines) {
  const std::vector<std::string> whole = ReadLines(whole_->trace());
  const std::vector<std::string> from40 = ReadLines(from40_->trace());
  ASSERT_FALSE(from40.empty());
  EXPECT_NE(from40.front().find(" pos=40:0 "), std::string::npos) << from40.front();
  const auto first = std::find_if(whole.begin(), whole.end(), [](const std::string& l) {
    return l.find(" pos=40:") != std::string::npos;
  });
  EXPECT_EQ(from40, std::vector<std::string>(first, whole.end()));
  // Esc held from 20:0 ended the show before the credits' end at 82:0.
  EXPECT_EQ(ReadTrace(whole_->trace()).back().order, 62);
  // Not on a terminal: one line as the catch-up starts, one as it ends.
  EXPECT_TRUE(std::regex_match(from40_->run.err,
                               std::regex("pc: catching up to 40:0 \\(playing the show from 0:0 "
                                          "unseen\\)\n"
                                          "pc: caught up to 40:0 in [0-9]+\\.[0-9] s\n")))
      << from40_->run.err;
}

TEST(PcRunTest, AFailingProgramEndsTheRunWithItsMessageAndCode) {
  runtime::ScratchDir s;
  for (const auto& e : fs::directory_iterator(kData)) {
    if (e.path().filename() != "storus2.nor") fs::copy_file(e.path(), s.path / e.path().filename());
  }
  const std::string mach = s.path + "/machine";
  const runtime::ChildRun r =
      RunPc({"--fast", "--headless", "--song-start=34:60", "--song-factor=8",
             "--data-dir=" + s.path, "--machine=" + mach, "run", "objects", "phong"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("File Storus2.nor not found\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("OBJECTS ended with exit code 1"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("PHONG"), std::string::npos);
  runtime::AttachTestMachine(mach);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

// The run starts the trace afresh (what an earlier run left, even cut off
// inside a line, is gone); each of its programs continues it. A relative
// path names the file in pc's directory, not in the programs', and so does
// the snapshot directory when none is given.
TEST(PcRunTest, TheRunStartsTheTraceAfresh) {
  runtime::ScratchDir s;
  const std::string trace = s.path + "/trace.txt";
  { std::ofstream(trace) << "an earlier run\nt=9 pos=3"; }
  const runtime::ChildRun r =
      runtime::RunExecutable(kPc, s.path, {"PATH=/usr/bin:/bin", "TMPDIR=" + s.path},
                             {"--fast", "--headless", "--song-start=34:60", "--song-factor=8",
                              "--trace=trace.txt", "--snap-at=60:0", "run", "objects", "phong"});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::vector<TraceLine> lines = ReadTrace(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().order * 64 + lines.front().row, 34 * 64 + 61);
  EXPECT_EQ(lines.back().order, 62);
  EXPECT_FALSE(fs::exists(kData + "/trace.txt"));
  auto snapshots_in = [](const std::string& dir) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      n += e.path().filename().string().rfind("snap-060-00-", 0) == 0;
    return n;
  };
  EXPECT_EQ(snapshots_in(s.path), 2);  // raw and as displayed
  EXPECT_EQ(snapshots_in(kData), 0);
}

// A trace that cannot be written is said once, by the program that found
// out; the run goes on to its end without the trace and ends with 74.
TEST(PcRunTest, ATraceThatCannotBeWrittenIsSaidOnceAndTheRunEndsWith74) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  runtime::ScratchDir s;
  const std::string mach = s.path + "/machine";
  const runtime::ChildRun r =
      RunPc({"--fast", "--headless", "--song-start=34:60", "--song-factor=8", "--trace=/dev/full",
             "--machine=" + mach, "run", "objects", "phong"});
  EXPECT_EQ(r.exit_code, 74) << r.err;
  EXPECT_EQ(r.err,
            "VPC_TRACE: cannot write \"/dev/full\": No space left on device; the run goes on "
            "without the trace\n");
  runtime::AttachTestMachine(mach);
  EXPECT_GE(machine::SongPosition().order, 62);  // PHONG ran to its end
}

TEST(PcRunTest, BadOptionsAndNamesStopBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"run", "doom"},
       "pc: unknown program 'DOOM'; expected OPENING, OBJECTS, PHONG, GORMLINT or LAUNCHER\n"},
      {{"--warp", "show"}, "pc: unknown option --warp (see pc --help)\n"},
      {{"--song-start=82", "--headless", "show"},
       "pc: the show ends at 82:0; a song start for show (82:0) must be before it (run starts "
       "programs at any position)\n"},
      // What the user typed is quoted harmlessly: escaped, and cut.
      {{"run", "\x1b[2Jdoom\r"},
       "pc: unknown program '\\x1b[2JDOOM\\x0d'; expected OPENING, "
       "OBJECTS, PHONG, GORMLINT or LAUNCHER\n"},
      {{"--" + std::string(100, 'w'), "show"},
       "pc: unknown option --" + std::string(58, 'w') + "... (see pc --help)\n"},
  };
  for (const Case& c : cases) {
    const runtime::ChildRun r = RunPc(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
  // A bad value of a machine setting is caught by the machine's own parser,
  // also where show turns the song start into its catch-up position.
  const std::vector<std::string> commands[] = {{"run", "objects"}, {"show"}};
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> args = {"--song-start=30:99", "--headless"};
    args.insert(args.end(), command.begin(), command.end());
    const runtime::ChildRun r = RunPc(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err.rfind("pc: VPC_SONG_START", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
  }
}

}  // namespace
