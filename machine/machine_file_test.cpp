/*
 * Exercises CheckMachineFile with byte images of real machine states, both sound and deliberately
 * damaged. UsedMachine drives the one shared machine through the BIOS and port calls and hands
 * back a copy, so the damage is done to copies and not to the running state. Check passes such a
 * copy on as raw bytes, and the tests compare the answer with the exact phrase, an empty string
 * meaning accepted.
 */
#include "machine/machine_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "machine/bios_video.h"
#include "machine/core_testing.h"
#include "machine/ports.h"
#include "machine/timer.h"

namespace machine {
namespace {

// A machine as a program leaves it: graphics mode, a fast timer, time gone
// by.
std::unique_ptr<MachineState> UsedMachine() {
  testing::BootDeterministic();
  // The retrace line case further down depends on this mode: its expected text, 449 against
  // 0..448, comes from a frame of 449 lines.
  BiosSetMode(0x13);
  // Command 36h selects counter 0, low byte then high byte, so the two writes to port 40h must
  // stay in this order: A9h then 04h gives 04A9h = 1193.
  Out8(0x43, 0x36);
  Out8(0x40, 0xA9);  // 1193: about 1 kHz
  Out8(0x40, 0x04);
  // Three seconds put the clock far enough on for the timer backlog case, which needs more than
  // 1048576 interrupts to be due.
  WaitNs(3'000'000'000);
  return std::make_unique<MachineState>(State());
}

// Hands over the full size of the state, so a failure here concerns the contents, not the length.
std::string Check(const MachineState& m) {
  return CheckMachineFile(&m, sizeof m);
}

TEST(MachineFileCheck, AMachineAsAProgramLeavesItPasses) {
  EXPECT_EQ(Check(*UsedMachine()), "");
  // Boots the shared machine again, so the next check sees a state with no program activity in it.
  testing::BootDeterministic();  // just booted
  EXPECT_EQ(Check(State()), "");
}

TEST(MachineFileCheck, WrongSizesAreNotMachineFiles) {
  const std::unique_ptr<MachineState> m = UsedMachine();
  const std::string size = std::to_string(sizeof(MachineState));
  EXPECT_EQ(CheckMachineFile(nullptr, 0), "is empty");
  // The bytes come from a sound machine, so the length alone must cause the refusal, here and one
  // byte short of the full size below.
  EXPECT_EQ(CheckMachineFile(m.get(), 24),
            "is not a machine file of this build (24 bytes, not " + size + ")");
  EXPECT_EQ(CheckMachineFile(m.get(), sizeof(MachineState) - 1),
            "is not a machine file of this build (" + std::to_string(sizeof(MachineState) - 1) +
                " bytes, not " + size + ")");
}

// Each case breaks a sound state in one respect and expects the whole message. The zeroed case
// also has a wrong layout and size field, so it shows that the signature is judged before them.
TEST(MachineFileCheck, EachInconsistencyIsNamed) {
  const std::unique_ptr<MachineState> good = UsedMachine();
  const std::string size = std::to_string(sizeof(MachineState));
  const std::string bad = "is inconsistent: ";
  struct Case {
    const char* what;
    std::function<void(MachineState&)> change;
    std::string why;
  } cases[] = {
      {"zeroed", [](MachineState& m) { std::memset(&m, 0, sizeof m); },
       "is not a machine file (no machine signature)"},
      {"layout", [](MachineState& m) { m.layout_version = kStateLayoutVersion + 1; },
       "is a machine file of another build (layout " + std::to_string(kStateLayoutVersion + 1) +
           ", size " + size + "; this build has " + std::to_string(kStateLayoutVersion) + ", " +
           size + ")"},
      {"size field", [](MachineState& m) { m.size = 24; },
       "is a machine file of another build (layout " + std::to_string(kStateLayoutVersion) +
           ", size 24; this build has " + std::to_string(kStateLayoutVersion) + ", " + size + ")"},
      {"boot flag", [](MachineState& m) { m.booted = 7; }, bad + "the boot flag is 7"},
      {"tempo", [](MachineState& m) { m.song.tempo_bpm = 0; },
       bad + "the song tempo is 0 (expected 32..255)"},
      {"speed", [](MachineState& m) { m.song.speed = 32; },
       bad + "the song speed is 32 (expected 1..31)"},
      {"factor", [](MachineState& m) { m.song.factor_milli = 0; },
       bad + "the song speed factor (thousandths) is 0 (expected 1..1000000000)"},
      {"negative clock", [](MachineState& m) { m.clock.now_ns = -1; },
       bad + "the clock is -1 (expected 0..4611686018427387904)"},
      {"clock far ahead", [](MachineState& m) { m.clock.now_ns = int64_t(1) << 61; },
       bad + "the clock is more than 1048576 rows ahead of the song"},
      {"song ahead", [](MachineState& m) { m.song.rows_done += 1000; },
       bad + "the song is ahead of the clock"},
      {"song row time", [](MachineState& m) { m.song.next_change_ns += 1; },
       bad + "the song's next row does not follow from its start"},
      {"timer count", [](MachineState& m) { m.pit.reload = 0; },
       bad + "the timer count is 0 (expected 1..65536)"},
      {"timer behind",
       [](MachineState& m) {
         // A count of 1 makes an interrupt due at each tick of the 1.193182 MHz timer clock: about
         // 3.58 million in the three seconds waited, well past the limit of 1048576.
         m.pit.reload = 1;
         m.pit.period_start_ns = 0;
         m.pit.periods_done = 0;
         // Recomputed from the new start and count, so that the timer's own fields agree and the
         // backlog is what gets reported.
         m.pit.next_irq_ns = PitIrqTimeNs(0, 1, 1);
       },
       bad + "the clock is more than 1048576 interrupts ahead of the timer"},
      {"timer ahead", [](MachineState& m) { m.pit.periods_done += 1'000'000; },
       bad + "the timer is ahead of the clock"},
      {"timer stopped", [](MachineState& m) { m.pit.counting = 0; },
       bad + "the stopped timer has an interrupt scheduled"},
      {"CRT index", [](MachineState& m) { m.vga.crtc_index = 200; },
       bad + "the CRT controller index is 200 (expected 0..31)"},
      {"DAC component", [](MachineState& m) { m.vga.dac_component = 3; },
       bad + "the DAC write component is 3 (expected 0..2)"},
      {"cursor", [](MachineState& m) { m.vga.cursor_row = 30; },
       bad + "the cursor row is 30 (expected 0..29)"},
      {"line time", [](MachineState& m) { m.vga.timing.line_ns = INT64_MAX; },
       bad + "the CRT line time is 9223372036854775807 (expected 0..1000000)"},
      {"retrace line",
       [](MachineState& m) { m.vga.timing.vretrace_start = m.vga.timing.lines_total; },
       bad + "the retrace start line is 449 (expected 0..448)"},
      {"retrace ahead",
       [](MachineState& m) { m.vga.next_retrace_ns = m.clock.now_ns + 100'000'000; },
       bad + "the next retrace is more than a frame ahead of the clock"},
      {"picture",
       [](MachineState& m) { m.display.slots[kSharedPictureSlots - 1].picture.width = 721; },
       bad + "the shared picture width is 721 (expected 0..720)"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one case's damage out of the next.
    auto m = std::make_unique<MachineState>(*good);
    c.change(*m);
    EXPECT_EQ(Check(*m), c.why) << c.what;
  }
}

// A tempo of 0 and a timer count of 0 are each refused in a booted machine, as the cases above
// show. With the boot flag at 0 they must be ignored, whereas a flag of 7 is itself an error.
TEST(MachineFileCheck, AMachineWhoseStartUpNeverFinishedIsBootedAfresh) {
  auto m = UsedMachine();
  m->booted = 0;
  m->song.tempo_bpm = 0;
  m->pit.reload = 0;
  EXPECT_EQ(Check(*m), "");
}

}  // namespace
}  // namespace machine
