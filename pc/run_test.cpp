// Whole runs of the front end: programs one after another on one machine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "machine/config.h"
#include "machine/interrupts.h"
#include "machine/state.h"
#include "runtime/testing.h"

namespace {

namespace fs = std::filesystem;

const std::string kPc = std::string(PRESENT_BUILD_DIR) + "/pc/pc";
const std::string kData = std::string(PRESENT_BUILD_DIR) + "/data";

struct Scratch {
  std::string path;
  Scratch() {
    char t[] = "/tmp/pc_test_XXXXXX";
    path = mkdtemp(t) ? t : "/tmp";
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

runtime::ChildRun RunPc(const std::vector<std::string>& args) {
  return runtime::RunExecutable(kPc, "/", {"PATH=/usr/bin:/bin"}, args);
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

void AttachMachine(const std::string& file) {
  machine::Config cfg;
  cfg.clock = machine::ClockMode::kDeterministic;
  cfg.display = machine::DisplayKind::kNone;
  cfg.machine_file = file;
  machine::AttachForTest(cfg);
}

TEST(PcRunTest, ObjectsThenPhongOnOneSongAndOneClock) {
  Scratch s;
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
  AttachMachine(mach);
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
}

TEST(PcRunTest, AFailingProgramEndsTheRunWithItsMessageAndCode) {
  Scratch s;
  for (const auto& e : fs::directory_iterator(kData)) {
    if (e.path().filename() != "storus2.nor") fs::copy_file(e.path(), s.path / e.path().filename());
  }
  const std::string mach = s.path + "/machine";
  const runtime::ChildRun r = RunPc({"--fast", "--headless", "--song-start=34:60", "--song-factor=8",
                                     "--data-dir=" + s.path, "--machine=" + mach, "run", "objects",
                                     "phong"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.out.find("File Storus2.nor not found\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("OBJECTS ended with exit code 1"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("PHONG"), std::string::npos);
  AttachMachine(mach);
  EXPECT_EQ(machine::State().pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

TEST(PcRunTest, BadOptionsAndNamesStopBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"run", "doom"}, "pc: unknown program 'DOOM'; expected OPENING, OBJECTS, PHONG, GORMLINT or LAUNCHER\n"},
      {{"--warp", "show"}, "pc: unknown option --warp (see pc --help)\n"},
  };
  for (const Case& c : cases) {
    const runtime::ChildRun r = RunPc(c.args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(r.out, "");
  }
  // A bad value of a machine setting is caught by the machine's own parser.
  const runtime::ChildRun r = RunPc({"--song-start=30:99", "--headless", "run", "objects"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err.rfind("pc: VPC_SONG_START", 0), 0u) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

}  // namespace
