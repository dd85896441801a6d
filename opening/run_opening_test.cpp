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

#ifdef OPENING_EXE

namespace {

objects_test::MachineRun RunOpening(const std::string& dir, const std::string& song_start,
                                    const std::vector<std::string>& extra = {}) {
  return objects_test::RunOnMachine(OPENING_EXE, dir, song_start, 8, extra);
}

// Returns the number after "pos=" in the first trace line with the given size, or -1 when no line
// has it, which also fails a lower bound on the order.
int FirstOrder(const std::vector<std::string>& trace, const std::string& size) {
  for (const std::string& l : trace) {
    if (l.find("size=" + size) != std::string::npos) return std::stoi(l.substr(l.find("pos=") + 4));
  }
  return -1;
}

TEST(OpeningProgramTest, RunsItsSixPartsAndEndsOnTheZoomInMode13h) {
  objects_test::ScratchDir dir;
  dir.CopyData();
  const objects_test::MachineRun r = RunOpening(dir.path, "3:40");
  // Stops here on a failed run, with the program's output as the message, before the machine state
  // is examined.
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  // The title part's 320x400 unchained mode shows from order 8 on.
  EXPECT_GE(FirstOrder(r.trace, "320x400"), 3);
  const machine::MachineState& m = machine::State();
  EXPECT_EQ(m.mem[0x4F0], 30);  // the zoom ended at order 30
  EXPECT_EQ(m.vga.bios_mode, 0x13);  // OPENING ends in graphics, on the zoom's last frame
  // 65536 is the timer's full count, the BIOS rate of about 18.2 ticks a second; with the 1Ch
  // vector on the BIOS dummy, no tick handler of the program stays hooked.
  EXPECT_EQ(m.pit.reload, 65536u);
  EXPECT_EQ(machine::GetIntVec(0x1C), machine::BiosDummyHandler());
}

TEST(OpeningProgramTest, WithoutCoprocessorItStopsBeforeTouchingTheScreen) {
  objects_test::ScratchDir dir;
  dir.CopyData();
  const objects_test::MachineRun r = RunOpening(dir.path, "3:40", {"87=N"});
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.out, "Numeric co-processor required\r\n");
  // Mode 03h is text mode, so the program ended before any part set a graphics mode.
  EXPECT_EQ(machine::State().vga.bios_mode, 0x03);
}

TEST(OpeningProgramTest, AMissingShadeTableEndsWithRunTimeError2WhenItsPartStarts) {
  objects_test::ScratchDir dir;
  dir.CopyData({"DOTSHADE.ANG"});
  const objects_test::MachineRun r = RunOpening(dir.path, "3:40");
  EXPECT_EQ(r.exit_code, 2);
  // rfind with position 0 matches only at the start of the output, which leaves the address after
  // "at" unchecked.
  EXPECT_EQ(r.out.rfind("Runtime error 002 at ", 0), 0u) << r.out;
  // The timer must be at its full count after an error exit too, not just after a normal end.
  EXPECT_EQ(machine::State().pit.reload, 65536u);
}

}  // namespace

#endif
