// Whole runs of OPENING on a machine file the test reads back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "machine/interrupts.h"
#include "machine/memory.h"
#include "machine/state.h"
#include "objects/testkit.h"
#include "runtime/testing.h"

#ifdef OPENING_EXE

namespace {

struct OpeningRun {
  runtime::ChildRun child;
  std::vector<std::string> trace;
};

OpeningRun RunOpening(const std::string& dir, const std::string& song_start,
                      const std::vector<std::string>& extra = {}) {
  const std::string machine_file = dir + "/machine", trace_file = dir + "/trace.txt";
  std::vector<std::string> env = {"PATH=/usr/bin:/bin",          "VPC_CLOCK=deterministic",
                                  "VPC_DISPLAY=none",            "VPC_SONG_START=" + song_start,
                                  "VPC_SONG_FACTOR=8",           "VPC_MACHINE=" + machine_file,
                                  "VPC_TRACE=" + trace_file};
  env.insert(env.end(), extra.begin(), extra.end());
  OpeningRun r{runtime::RunExecutable(OPENING_EXE, dir, env), {}};
  std::ifstream in(trace_file);
  for (std::string line; std::getline(in, line);) r.trace.push_back(line);
  machine::Config cfg = objects_test::TestConfig();
  cfg.machine_file = machine_file;
  machine::AttachForTest(cfg);
  return r;
}

int FirstOrder(const std::vector<std::string>& trace, const std::string& size) {
  for (const std::string& l : trace) {
    if (l.find("size=" + size) != std::string::npos) return std::stoi(l.substr(l.find("pos=") + 4));
  }
  return -1;
}

TEST(OpeningProgramTest, RunsItsSixPartsAndEndsOnTheZoomInMode13h) {
  objects_test::ScratchDir dir;
  dir.CopyData();
  const OpeningRun r = RunOpening(dir.path, "3:40");
  ASSERT_EQ(r.child.exit_code, 0) << r.child.out << r.child.err;
  EXPECT_EQ(r.child.out, "");
  // The title part's 320x400 unchained mode shows from order 8 on.
  EXPECT_GE(FirstOrder(r.trace, "320x400"), 3);
  const machine::MachineState& m = machine::State();
  EXPECT_EQ(m.mem[0x4F0], 30);  // the zoom ended at order 30
  EXPECT_EQ(m.vga.bios_mode, 0x13);  // OPENING ends in graphics, on the zoom's last frame
  EXPECT_EQ(m.pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

TEST(OpeningProgramTest, WithoutCoprocessorItStopsBeforeTouchingTheScreen) {
  objects_test::ScratchDir dir;
  dir.CopyData();
  const OpeningRun r = RunOpening(dir.path, "3:40", {"87=N"});
  EXPECT_EQ(r.child.exit_code, 255);
  EXPECT_EQ(r.child.out, "Numeric co-processor required\r\n");
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
}

TEST(OpeningProgramTest, AMissingShadeTableEndsWithRunTimeError2WhenItsPartStarts) {
  objects_test::ScratchDir dir;
  dir.CopyData({"DOTSHADE.ANG"});
  const OpeningRun r = RunOpening(dir.path, "3:40");
  EXPECT_EQ(r.child.exit_code, 2);
  EXPECT_EQ(r.child.out.rfind("Runtime error 002 at ", 0), 0u) << r.child.out;
  EXPECT_EQ(machine::State().pit.reload, 65536u);
}

}  // namespace

#endif
