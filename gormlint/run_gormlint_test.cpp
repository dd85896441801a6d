// GORMLINT run whole, headless and deterministic, on a machine file of its
// own that the test reads after the program ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/state.h"
#include "objects/testkit.h"
#include "runtime/testing.h"

namespace {

using objects_test::ScratchDir;

// What one run leaves to check: the child's exit code and output, the trace text, and the video
// mode read from the machine file.
struct GormlintRun {
  runtime::ChildRun child;
  std::string trace;
  // Stays 0 when the machine file is too short to hold a whole MachineState; the tests expect 3 or
  // 0x13, so that case fails them.
  uint8_t mode = 0;
};

GormlintRun RunGormlint(const ScratchDir& dir, const std::string& start,
                        std::vector<std::string> extra = {}) {
  std::vector<std::string> env = {"VPC_CLOCK=deterministic",
                                  "VPC_DISPLAY=none",
                                  "VPC_SONG_START=" + start,
                                  "VPC_SONG_FACTOR=4",
                                  "VPC_MACHINE=" + dir.path + "/machine",
                                  "VPC_TRACE=" + dir.path + "/trace.txt"};
  env.insert(env.end(), extra.begin(), extra.end());
  GormlintRun r{runtime::RunExecutable(GORMLINT_EXE, dir.path, env), "", 0};
  const std::vector<uint8_t> t = objects_test::ReadFile(dir.path + "/trace.txt");
  r.trace.assign(t.begin(), t.end());
  const std::vector<uint8_t> m = objects_test::ReadFile(dir.path + "/machine");
  if (m.size() >= sizeof(machine::MachineState))
    r.mode = reinterpret_cast<const machine::MachineState*>(m.data())->vga.bios_mode;
  return r;
}

// The music order of the trace's last line.
int LastOrder(const std::string& trace) {
  // The last match gives the final position, and stoi stops at the colon: "pos=82:10" yields 82.
  // Without a match the result is -1, which equals no expected order.
  const size_t p = trace.rfind("pos=");
  return p == std::string::npos ? -1 : std::stoi(trace.substr(p + 4));
}

TEST(GormlintRunTest, BothPassesRunToTheirExitOrders) {
  ScratchDir dir;
  // Order 72 lies just before the first pass's exit order 73, so the music has to play through
  // both exits.
  const GormlintRun r = RunGormlint(dir, "72:40");
  EXPECT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.child.out, "");
  EXPECT_EQ(r.mode, 3);
  EXPECT_NE(r.trace.find("pos=73:"), std::string::npos);
  EXPECT_EQ(LastOrder(r.trace), 82);
}

TEST(GormlintRunTest, EscHeldEndsBothPasses) {
  ScratchDir dir;
  // Esc goes down at row 50 of order 72 and is never released, so it ends the second pass too,
  // before order 73.
  const GormlintRun r = RunGormlint(dir, "72:40", {"VPC_KEYS=72:50=01"});
  EXPECT_EQ(r.child.exit_code, 0) << r.child.err;
  EXPECT_EQ(r.mode, 3);
  EXPECT_EQ(LastOrder(r.trace), 72);
}

TEST(GormlintRunTest, NoRoomForTheBufferIsRunTimeError203InMode13h) {
  ScratchDir dir;
  // 120K is 122,880 bytes: enough to load the program, too little once the 64,000-byte buffer is
  // added.
  const GormlintRun r = RunGormlint(dir, "72:40", {"VPC_MEM_FREE=120K"});
  EXPECT_EQ(r.child.exit_code, 203) << r.child.out << r.child.err;
  EXPECT_NE((r.child.out + r.child.err).find("203"), std::string::npos);
  // GormlintMain sets mode 13h before allocating the buffer, so the error ends it before text mode
  // returns.
  EXPECT_EQ(r.mode, 0x13);
}

}  // namespace
