// The OBJECTS program run whole on the machine, headless and deterministic:
// the normal run with its trace and snapshots, and the failure runs, each on
// a machine file of its own whose state the test reads after the program ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/scanout.h"
#include "machine/state.h"
#include "objects/testkit.h"

namespace {

namespace fs = std::filesystem;
using objects_test::ProgramRun;
using objects_test::ScratchDir;

using Env = std::map<std::string, std::string>;

// Each run gets a machine file and a trace inside its own dir, so runs in different directories
// share no state. The start position is written "order:row"; tests add further variables to the
// returned map.
Env BaseEnv(const ScratchDir& dir, const std::string& start) {
  return {{"VPC_CLOCK", "deterministic"},
          {"VPC_DISPLAY", "none"},
          {"VPC_SONG_START", start},
          {"VPC_SONG_FACTOR", "8"},
          {"VPC_MACHINE", dir.path + "/machine"},
          {"VPC_TRACE", dir.path + "/trace.txt"}};
}

// The machine as the program left it.
struct MachineAfter {
  // The raw image of the machine file. state() reinterprets these bytes in place, so there must be
  // at least sizeof(MachineState) of them, which ReadMachine ensures, and the reference it returns
  // is valid only while this vector is alive and not resized.
  std::vector<uint8_t> bytes;
  const machine::MachineState& state() const {
    return *reinterpret_cast<const machine::MachineState*>(bytes.data());
  }
  // Interrupt vector 1Ch lies at 0x1C * 4 = 0x70 in low memory, offset word first and then
  // segment, both little-endian. The result has the segment in its high half: bytes 53 FF 00 F0
  // give 0xF000FF53.
  uint32_t Int1C() const {
    const uint8_t* v = state().mem + 0x1C * 4;
    return uint32_t(v[0] | v[1] << 8) | uint32_t(v[2] | v[3] << 8) << 16;
  }
};

MachineAfter ReadMachine(const ScratchDir& dir) {
  MachineAfter m{objects_test::ReadFile(dir.path + "/machine")};
  // An empty or short image is padded with zeros, so that state() cannot read past the end. A
  // reload value of 0 then fails in ExpectTimerNormal instead of crashing the test.
  if (m.bytes.size() < sizeof(machine::MachineState)) m.bytes.resize(sizeof(machine::MachineState));
  return m;
}

// The timer at 18.2 Hz and interrupt 1Ch on the BIOS's IRET, as after boot.
void ExpectTimerNormal(const MachineAfter& m) {
  EXPECT_EQ(m.state().magic, machine::kStateMagic);
  // The timer chip counts 1193182 Hz down by the reload value, and 1193182 / 65536 is about 18.2.
  EXPECT_EQ(m.state().pit.reload, 65536u);
  EXPECT_EQ(m.Int1C(), 0xF000FF53u);
}

struct PartEntry {
  std::string name;
  int order, row;
};

// Picks the lines "part NAME order:row ..." out of standard error and ignores everything else,
// including whatever follows the row. "part SkullPart 30:0" gives order 30 and row 0, with the
// colon read as a single character.
std::vector<PartEntry> PartEntries(const std::string& err) {
  std::vector<PartEntry> out;
  std::istringstream in(err);
  std::string word;
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    PartEntry e;
    char colon;
    if (l >> word && word == "part" && l >> e.name >> e.order >> colon >> e.row) out.push_back(e);
  }
  return out;
}

struct TraceLine {
  int order, row;
  std::string size, crc;
};

std::vector<TraceLine> ReadTrace(const std::string& path) {
  std::vector<TraceLine> out;
  const std::vector<uint8_t> bytes = objects_test::ReadFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    TraceLine t;
    const size_t p = line.find("pos="), s = line.find("size="), c = line.find("crc=");
    // Lines that lack one of the three fields are skipped, so this reader does not check the
    // trace's format.
    if (p == std::string::npos || s == std::string::npos || c == std::string::npos) continue;
    // stoi stops at the first character that is not a digit, so "30:12 size=..." yields 30 here,
    // and the search for the colon after pos= yields 12 for the row.
    t.order = std::stoi(line.substr(p + 4));
    t.row = std::stoi(line.substr(line.find(':', p) + 1));
    // The value runs from behind "size=" to the next space: with size= at 14 and the space at 26,
    // 26 - 14 - 5 = 7 characters, "320x400".
    t.size = line.substr(s + 5, line.find(' ', s) - s - 5);
    t.crc = line.substr(c + 4);
    out.push_back(t);
  }
  return out;
}

// Distinct pictures shown while the music is in [from, to).
size_t DistinctPictures(const std::vector<TraceLine>& trace, int from, int to) {
  std::vector<std::string> crcs;
  for (const TraceLine& t : trace) {
    // The comparison with the last new checksum is a shortcut for a picture that stays on screen;
    // the full search decides the rest. A picture that comes back later is not counted again, so A
    // B A gives 2.
    if (t.order >= from && t.order < to && (crcs.empty() || crcs.back() != t.crc) &&
        std::find(crcs.begin(), crcs.end(), t.crc) == crcs.end())
      crcs.push_back(t.crc);
  }
  return crcs.size();
}

// The whole program is run once for the suite, and its tests examine that one result: the output
// in run_ and the machine file, trace and snapshots in dir_. A test that changed those files would
// affect the others.
class ObjectsRunTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = std::make_unique<ScratchDir>();
    dir_->CopyData();
    Env env = BaseEnv(*dir_, "30:0");
    env["VPC_SNAP_DIR"] = dir_->path + "/snaps";
    // One position inside each of the first four parts, then three in the point logo: row 4 of
    // order 49 while it is still, row 15 while it glows without turning, and order 51 while it
    // turns.
    env["VPC_SNAP_AT"] = "33:0,37:0,42:0,46:0,49:4,49:15,51:0";
    run_ = objects_test::RunObjects(dir_->path, env);
  }
  static void TearDownTestSuite() { dir_.reset(); }
  static std::unique_ptr<ScratchDir> dir_;
  static ProgramRun run_;
};
std::unique_ptr<ScratchDir> ObjectsRunTest::dir_;
ProgramRun ObjectsRunTest::run_;

TEST_F(ObjectsRunTest, EndsWithExitCode0InTextMode) {
  EXPECT_EQ(run_.exit_code, 0) << run_.out << run_.err;
  EXPECT_EQ(run_.out, "");
  const MachineAfter m = ReadMachine(*dir_);
  EXPECT_EQ(m.state().vga.bios_mode, 3);
  ExpectTimerNormal(m);
  const std::vector<TraceLine> trace = ReadTrace(dir_->path + "/trace.txt");
  ASSERT_FALSE(trace.empty());
  // Order 53 is the end order of the point logo, the last part, so the trace reaches the song
  // position that ends the program.
  EXPECT_EQ(trace.back().order, 53);
  // What the screen shows now: attach to the machine the program left (the
  // only test of this process that boots a machine).
  setenv("VPC_MACHINE", (dir_->path + "/machine").c_str(), 1);
  setenv("VPC_DISPLAY", "none", 1);
  machine::Boot();
  auto picture = std::make_unique<machine::Picture>();
  machine::Scanout(*picture);
  // Text mode 3 has 80 columns of 9 dots and 25 rows of 16 lines, hence 720 by 400.
  EXPECT_EQ(picture->width, 720);
  EXPECT_EQ(picture->height, 400);
}

TEST_F(ObjectsRunTest, PartsRunInOrderEachAfterItsPredecessorsEnd) {
  const std::vector<PartEntry> parts = PartEntries(run_.err);
  const std::vector<std::string> names = {"SkullPart", "StorusPart", "ThingPart", "EnvMapPart",
                                          "PointLogoPart"};
  // Each part is expected to start in the order in which the one before it ends. The run begins at
  // 30:0, so that is the first part's start.
  const int starts[] = {30, 35, 39, 44, 49};
  ASSERT_EQ(parts.size(), names.size()) << run_.err;
  for (size_t i = 0; i < parts.size(); ++i) {
    EXPECT_EQ(parts[i].name, names[i]);
    EXPECT_EQ(parts[i].order, starts[i]) << names[i];
  }
}

TEST_F(ObjectsRunTest, TraceShowsEveryPartMoving) {
  const std::vector<TraceLine> trace = ReadTrace(dir_->path + "/trace.txt");
  // The ranges are half-open. The last one begins at 50 rather than 49, because the point logo
  // does not turn during the first 20 rows of order 49.
  const int bounds[][2] = {{30, 35}, {35, 39}, {39, 44}, {44, 49}, {50, 53}};
  for (const auto& b : bounds) {
    EXPECT_GT(DistinctPictures(trace, b[0], b[1]), 20u) << b[0];
  }
  for (const TraceLine& t : trace) {
    if (t.order >= 31 && t.order < 53) {
      ASSERT_EQ(t.size, "320x400") << t.order << ":" << t.row;
    }
  }
}

TEST_F(ObjectsRunTest, SnapshotsOfEveryPart) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_->path + "/snaps")) {
    const std::string n = e.path().filename().string();
    // The first 11 characters, as in "snap-033-00", carry the order and row. Files with "-display"
    // in their name are left out so that each position is listed once.
    if (n.find("-display") == std::string::npos) names.push_back(n.substr(0, 11));
  }
  // A directory iterator gives no particular order, so the names are sorted before they are
  // compared with the sorted list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"snap-033-00", "snap-037-00", "snap-042-00", "snap-046-00",
                                      "snap-049-04", "snap-049-15", "snap-051-00"}));
  // Kept for looking at.
  fs::remove_all("/tmp/objects-snaps");
  // By default fs::copy throws when a target file exists, which is why the copy of an earlier run
  // has to be removed first.
  fs::copy(dir_->path + "/snaps", "/tmp/objects-snaps");
}

TEST_F(ObjectsRunTest, SameInputsGiveTheSameFrames) {
  ScratchDir again;
  again.CopyData();
  const ProgramRun r = objects_test::RunObjects(again.path, BaseEnv(again, "30:0"));
  ASSERT_EQ(r.exit_code, 0);
  // The traces must agree byte for byte, times included. The shared run also took snapshots and
  // this one did not, so taking them must not alter the trace either.
  EXPECT_EQ(objects_test::ReadFile(again.path + "/trace.txt"),
            objects_test::ReadFile(dir_->path + "/trace.txt"));
}

// A run that is expected to fail: from a late start, with some data missing.
ProgramRun FailingRun(const ScratchDir& dir, const std::vector<std::string>& missing,
                      Env extra = {}, const std::string& start = "34:60") {
  dir.CopyData(missing);
  Env env = BaseEnv(dir, start);
  // insert keeps keys that are already there, so extra can add variables but cannot replace one
  // set by BaseEnv.
  env.insert(extra.begin(), extra.end());
  return objects_test::RunObjects(dir.path, env);
}

TEST(ObjectsFailureTest, StorusNormalsMissing) {
  ScratchDir dir;
  const ProgramRun r = FailingRun(dir, {"STORUS2.NOR"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "File Storus2.nor not found\r\n");
  const MachineAfter m = ReadMachine(dir);
  EXPECT_EQ(m.state().vga.bios_mode, 3);
  ExpectTimerNormal(m);
  // The skull part and then the storus part: the entry is logged before the loader ends the
  // program.
  EXPECT_EQ(PartEntries(r.err).size(), 2u);
}

TEST(ObjectsFailureTest, SkullNormalsMissingIsRunTimeError2) {
  ScratchDir dir;
  const ProgramRun r = FailingRun(dir, {"SKULL.NOR"}, {}, "30:0");
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.out.rfind("Runtime error 002 at ", 0), 0u) << r.out;
  // The address after "at" is not predicted; only its width is, by comparing lengths with a sample
  // line.
  EXPECT_EQ(r.out.size(), std::string("Runtime error 002 at 0000:0000.\r\n").size()) << r.out;
  const MachineAfter m = ReadMachine(dir);
  EXPECT_EQ(m.state().vga.bios_mode, 3);
  ExpectTimerNormal(m);
  EXPECT_EQ(PartEntries(r.err).size(), 1u);
}

TEST(ObjectsFailureTest, NoCoprocessor) {
  ScratchDir dir;
  const ProgramRun r = FailingRun(dir, {}, {{"87", "N"}}, "30:0");
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.out, "Numeric co-processor required\r\n");
  EXPECT_TRUE(PartEntries(r.err).empty());
  ExpectTimerNormal(ReadMachine(dir));
}

TEST(ObjectsFailureTest, HeapTooSmallBeforeAnyFrame) {
  ScratchDir dir;
  // Log level 2 is the one the timing test uses to get frame lines; asking for it here gives the
  // later check that there are none its meaning.
  Env extra = {{"VPC_MEM_FREE", "300K"}, {"OBJECTS_LOG_PARTS", "2"}};
  const ProgramRun r = FailingRun(dir, {}, extra, "30:0");
  EXPECT_EQ(r.exit_code, 203);
  EXPECT_EQ(r.out.rfind("Runtime error 203 at ", 0), 0u) << r.out;
  EXPECT_EQ(r.err.find("frame "), std::string::npos);
  const MachineAfter m = ReadMachine(dir);
  EXPECT_EQ(m.state().vga.bios_mode, 3);
  ExpectTimerNormal(m);
}

TEST(ObjectsFailureTest, MissingPictureRunsOnSilently) {
  ScratchDir dir;
  const ProgramRun r = FailingRun(dir, {"THING.PCX"});
  EXPECT_EQ(r.exit_code, 0) << r.out;
  EXPECT_EQ(r.out, "");
  // All five parts are entered, so the one whose picture is absent does not cut the run short.
  EXPECT_EQ(PartEntries(r.err).size(), 5u);
  ExpectTimerNormal(ReadMachine(dir));
}

// One frame of the frame log: its part, machine time and angles.
struct FrameLog {
  std::string part;
  // Machine time in nanoseconds; the timing test multiplies it by 1e-9 to get seconds.
  int64_t t;
  int order, row;
  int angle[3];
};

// Reads lines of the form "frame PART n t order:row x y z". The number n is read only to get past
// it, and a line with a field that does not parse is dropped.
std::vector<FrameLog> FrameLogs(const std::string& err) {
  std::vector<FrameLog> out;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string word;
    FrameLog f;
    int n;
    char colon;
    if (l >> word && word == "frame" &&
        l >> f.part >> n >> f.t >> f.order >> colon >> f.row >> f.angle[0] >> f.angle[1] >>
            f.angle[2])
      out.push_back(f);
  }
  return out;
}

// Ticks of a part's tick procedure since its StartTimer (when the angles
// were 0), recovered from the X angle, at each of its frames.
struct TickAt {
  int64_t t;
  int ticks;
};
std::vector<TickAt> TickCounts(const std::vector<FrameLog>& frames, const std::string& part,
                               int step) {
  std::vector<TickAt> out;
  int last = 0, ticks = 0;
  for (const FrameLog& f : frames) {
    if (f.part != part) continue;
    // The point logo holds its angles early in order 49: count from the
    // first frame that turns.
    if (part == "PointLogoPart" && f.order == 49 && f.row < 21) continue;
    // Angles wrap at 1024, so the difference is taken modulo 1024: with step 5, going from 1020 to
    // 6 gives 10, or 2 ticks. This holds only if less than a full turn passes between two frames.
    // For the point logo, last is still 0 at its first counted frame, so no tick is lost by the
    // skipping.
    ticks += ((f.angle[0] - last + 1024) % 1024) / step;
    last = f.angle[0];
    out.push_back({f.t, ticks});
  }
  return out;
}

// Returns the machine time in the fourth field of the part's first "part" line, or -1 if there is
// none. The position "order:row" is read as one word.
int64_t PartStart(const std::string& err, const std::string& part) {
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    std::istringstream l(line);
    std::string word, name, pos;
    int64_t t = 0;
    if (l >> word >> name >> pos >> t && word == "part" && name == part) return t;
  }
  return -1;
}

TEST(ObjectsTimingTest, RotationFollowsTheTickRateNotTheFrameRate) {
  ScratchDir fast, slow;
  fast.CopyData();
  slow.CopyData();
  Env env_fast = BaseEnv(fast, "30:0"), env_slow = BaseEnv(slow, "30:0");
  env_fast["OBJECTS_LOG_PARTS"] = env_slow["OBJECTS_LOG_PARTS"] = "2";
  // The two runs differ only in what a video memory access costs, so a difference in frame count
  // comes from that cost.
  env_fast["VPC_COST_VIDEO_DWORD"] = "100";
  env_slow["VPC_COST_VIDEO_DWORD"] = "3000";
  const ProgramRun a = objects_test::RunObjects(fast.path, env_fast);
  const ProgramRun b = objects_test::RunObjects(slow.path, env_slow);
  ASSERT_EQ(a.exit_code, 0);
  ASSERT_EQ(b.exit_code, 0);
  const std::vector<FrameLog> fa = FrameLogs(a.err), fb = FrameLogs(b.err);
  struct Part {
    const char* name;
    int step_x, hz;
  };
  // Name, X angle step per tick and tick rate. These repeat the parts' own constants, such as step
  // 5 and 30 Hz in the point logo's tick, and must change with them.
  const Part parts[] = {
      {"SkullPart", 3, 30}, {"StorusPart", 6, 50}, {"EnvMapPart", 7, 50}, {"PointLogoPart", 5, 30}};
  for (const Part& p : parts) {
    const std::vector<TickAt> ta = TickCounts(fa, p.name, p.step_x);
    const std::vector<TickAt> tb = TickCounts(fb, p.name, p.step_x);
    ASSERT_GT(tb.size(), 10u) << p.name;
    // The expensive screen copies give fewer frames ...
    EXPECT_GT(ta.size(), tb.size() * 3 / 2) << p.name;
    // ... of the same motion: in each run the ticks between two frames are
    // the time between them at the part's rate.
    for (const std::vector<TickAt>* run : {&ta, &tb}) {
      for (const TickAt& f : *run) {
        // Counts from the run's own first frame: at 30 Hz, a frame half a second later should show
        // 15 ticks more.
        const double expect = run->front().ticks + double(f.t - run->front().t) * 1e-9 * p.hz;
        // Ticks are whole numbers, so the count between two frames can differ from the exact time
        // by up to one; the rest is slack.
        ASSERT_NEAR(f.ticks, expect, 1.5) << p.name << " at " << f.t;
      }
    }
    // And at the same moment both runs have turned the object as far, up to
    // the difference of their parts' start times (a frame of the previous
    // part ends it a little earlier or later).
    const double start_gap =
        std::abs(double(PartStart(a.err, p.name) - PartStart(b.err, p.name))) * 1e-9 * p.hz;
    if (p.name == std::string("SkullPart")) {
      // The skull part comes first, with no earlier part whose frames could shift its start, so
      // both runs must start it at the same moment.
      EXPECT_EQ(start_gap, 0.0);
    }
    size_t j = 0;
    // For each slow frame, j moves to the last fast frame that is not later. Times rise in both
    // lists, so j never has to go back.
    for (const TickAt& f : tb) {
      while (j + 1 < ta.size() && ta[j + 1].t <= f.t) ++j;
      if (ta[j].t > f.t) continue;
      // Carries the fast run's count forward to the slow frame's time: 12 ticks at a frame 100 ms
      // earlier make 17 at 50 Hz.
      const double ka = ta[j].ticks + double(f.t - ta[j].t) * 1e-9 * p.hz;
      // A part that starts 20 ms later at 50 Hz stays one tick behind throughout, so the start
      // gap, in ticks, widens the tolerance.
      ASSERT_NEAR(f.ticks, ka, 1.5 + start_gap) << p.name << " at " << f.t;
    }
  }
}

}  // namespace
