// The machine file check. Every field the machine divides by, indexes with
// or waits on is held to what the machine itself can produce; the schedules
// (song rows, timer interrupts, retraces) must follow from their own starts
// and may be behind the clock by a bounded number of events only, since each
// event due is delivered one after another when the next program polls.
#include "machine/machine_file.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "machine/int128.h"
#include "machine/song.h"
#include "machine/state.h"
#include "machine/timer.h"

namespace machine {
namespace {

// More events than this due at once is not a machine a program left (each
// program delivers what is due at its every poll point) but a clock moved far
// ahead of its schedules, which would take hours to catch up.
constexpr uint64_t kMaxEventsBehind = uint64_t(1) << 20;
// About 146 years of virtual time: room for any real run, and far enough from
// the end of the 64-bit range that time sums cannot overflow.
constexpr int64_t kMaxClockNs = int64_t(1) << 62;
// What the CRT timing can be when derived from the registers (see
// ComputeCrtTiming): at most 186 us a line, 1025 lines a frame.
constexpr int64_t kMaxLineNs = 1'000'000;
constexpr int64_t kMaxLines = 1025;
// The largest text cursor of any BIOS mode (mode 12h: 30 rows of 80).
constexpr int64_t kCursorRows = 30, kCursorColumns = 80;

class Bytes {
 public:
  explicit Bytes(const void* data) : p_(static_cast<const uint8_t*>(data)) {}
  // The field of type T at offset (no alignment assumed).
  template <typename T>
  T At(size_t offset) const {
    T value;
    std::memcpy(&value, p_ + offset, sizeof value);
    return value;
  }

 private:
  const uint8_t* p_;
};

std::string Num(Int128 v) {
  if (v < 0) return "-" + Num(-v);
  std::string s;
  do {
    s.insert(s.begin(), char('0' + int(v % 10)));
    v /= 10;
  } while (v > 0);
  return s;
}

std::string OutOfRange(const char* what, Int128 value, Int128 lo, Int128 hi) {
  if (value >= lo && value <= hi) return "";
  return std::string("the ") + what + " is " + Num(value) + " (expected " + Num(lo) + ".." +
         Num(hi) + ")";
}

uint64_t Plus(uint64_t a, uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

std::string CheckHeader(const Bytes& b, size_t size) {
  const std::string this_size = std::to_string(sizeof(MachineState));
  if (size != sizeof(MachineState))
    return "is not a machine file of this build (" + std::to_string(size) + " bytes, not " +
           this_size + ")";
  if (b.At<uint64_t>(offsetof(MachineState, magic)) != kStateMagic)
    return "is not a machine file (no machine signature)";
  const uint32_t version = b.At<uint32_t>(offsetof(MachineState, layout_version));
  if (b.At<uint32_t>(offsetof(MachineState, size)) != sizeof(MachineState) ||
      version != kStateLayoutVersion)
    return "is a machine file of another build (layout " + std::to_string(version) + ", size " +
           std::to_string(b.At<uint32_t>(offsetof(MachineState, size))) + "; this build has " +
           std::to_string(kStateLayoutVersion) + ", " + this_size + ")";
  return "";
}

std::string CheckClock(const ClockState& c) {
  std::string why = OutOfRange("clock", c.now_ns, 0, kMaxClockNs);
  if (why.empty())
    why = OutOfRange("wall clock anchor", c.wall_epoch_ns, -kMaxClockNs, kMaxClockNs);
  return why;
}

std::string CheckSong(const SongState& s, int64_t now) {
  std::string why = OutOfRange("song tempo", s.tempo_bpm, kMinTempo, kMaxTempo);
  if (why.empty()) why = OutOfRange("song speed", s.speed, kMinSpeed, kMaxSpeed);
  if (why.empty())
    why = OutOfRange("song speed factor (thousandths)", s.factor_milli, 1, kMaxFactorMilli);
  if (why.empty()) why = OutOfRange("song start order", s.start_order, 0, 255);
  if (why.empty()) why = OutOfRange("song start row", s.start_row, 0, kRowsPerOrder - 1);
  if (why.empty()) why = OutOfRange("song start time", s.start_ns, 0, now);
  if (!why.empty()) return why;
  if (s.rows_done > 0 && SongRowTimeNs(s, s.rows_done) > now)
    return "the song is ahead of the clock";
  if (s.next_change_ns != SongRowTimeNs(s, Plus(s.rows_done, 1)))
    return "the song's next row does not follow from its start";
  if (SongRowTimeNs(s, Plus(s.rows_done, kMaxEventsBehind + 1)) <= now)
    return "the clock is more than " + std::to_string(kMaxEventsBehind) + " rows ahead of the song";
  return "";
}

std::string CheckTimer(const PitState& p, int64_t now) {
  std::string why = OutOfRange("timer count", p.reload, 1, 65536);
  if (!why.empty()) return why;
  if (!p.counting)
    return p.next_irq_ns == INT64_MAX ? "" : "the stopped timer has an interrupt scheduled";
  why = OutOfRange("timer's start time", p.period_start_ns, 0, now);
  if (!why.empty()) return why;
  auto irq_time = [&](uint64_t k) { return PitIrqTimeNs(p.period_start_ns, p.reload, k); };
  if (p.periods_done > 0 && irq_time(p.periods_done) > now)
    return "the timer is ahead of the clock";
  if (p.next_irq_ns != irq_time(Plus(p.periods_done, 1)))
    return "the timer's next interrupt does not follow from its start";
  if (irq_time(Plus(p.periods_done, kMaxEventsBehind + 1)) <= now)
    return "the clock is more than " + std::to_string(kMaxEventsBehind) +
           " interrupts ahead of the timer";
  return "";
}

std::string CheckVgaIndices(const Bytes& b) {
  const size_t vga = offsetof(MachineState, vga);
  auto byte = [&](size_t field) { return b.At<uint8_t>(vga + field); };
  // Each index selects one of its controller's registers.
  constexpr Int128 kLastSeq = sizeof(VgaState::seq) - 1, kLastCrtc = sizeof(VgaState::crtc) - 1,
                   kLastGc = sizeof(VgaState::gc) - 1;
  std::string why = OutOfRange("sequencer index", byte(offsetof(VgaState, seq_index)), 0, kLastSeq);
  if (why.empty())
    why = OutOfRange("CRT controller index", byte(offsetof(VgaState, crtc_index)), 0, kLastCrtc);
  if (why.empty())
    why = OutOfRange("graphics controller index", byte(offsetof(VgaState, gc_index)), 0, kLastGc);
  if (why.empty())
    why = OutOfRange("DAC write component", byte(offsetof(VgaState, dac_component)), 0, 2);
  if (why.empty())
    why = OutOfRange("DAC read component", byte(offsetof(VgaState, dac_read_component)), 0, 2);
  if (why.empty())
    why = OutOfRange("cursor row", byte(offsetof(VgaState, cursor_row)), 0, kCursorRows - 1);
  if (why.empty())
    why = OutOfRange("cursor column", byte(offsetof(VgaState, cursor_col)), 0, kCursorColumns - 1);
  return why;
}

std::string CheckRetraces(const Bytes& b, int64_t now) {
  const size_t vga = offsetof(MachineState, vga);
  const CrtTiming t = b.At<CrtTiming>(vga + offsetof(VgaState, timing));
  std::string why = OutOfRange("CRT line time", t.line_ns, 0, kMaxLineNs);
  if (why.empty()) why = OutOfRange("CRT line total", t.lines_total, 0, kMaxLines);
  if (why.empty())
    why =
        OutOfRange("frame start", b.At<int64_t>(vga + offsetof(VgaState, frame_start_ns)), 0, now);
  if (!why.empty()) return why;
  const Int128 frame = Int128(t.line_ns) * t.lines_total;
  if (frame < kMinFrameNs) return "";  // no retraces: the schedule is not used
  why = OutOfRange("retrace start line", t.vretrace_start, 0, t.lines_total - 1);
  if (why.empty())
    why = OutOfRange("retrace end line", t.vretrace_end, t.vretrace_start + 1, t.lines_total);
  if (why.empty()) why = OutOfRange("displayed lines", t.display_lines, 1, kMaxLines - 1);
  if (why.empty()) why = OutOfRange("displayed line time", t.hdisplay_ns, 0, t.line_ns);
  if (!why.empty()) return why;
  const Int128 next = b.At<int64_t>(vga + offsetof(VgaState, next_retrace_ns));
  if (next > now + frame) return "the next retrace is more than a frame ahead of the clock";
  if (next + frame * kMaxEventsBehind <= now)
    return "the clock is more than " + std::to_string(kMaxEventsBehind) +
           " frames ahead of the retraces";
  return "";
}

std::string CheckPicture(const Bytes& b) {
  std::string why;
  for (int i = 0; i < kSharedPictureSlots && why.empty(); ++i) {
    const size_t pic = offsetof(MachineState, display) + offsetof(DisplayShared, slots) +
                       size_t(i) * sizeof(SharedPictureSlot) + offsetof(SharedPictureSlot, picture);
    why = OutOfRange("shared picture width", b.At<uint16_t>(pic + offsetof(SharedPicture, width)),
                     0, kMaxPictureWidth);
    if (why.empty())
      why = OutOfRange("shared picture height",
                       b.At<uint16_t>(pic + offsetof(SharedPicture, height)), 0, kMaxPictureHeight);
  }
  return why;
}

// The fields of a booted machine, in the order the machine depends on them.
std::string CheckFields(const Bytes& b) {
  const ClockState clock = b.At<ClockState>(offsetof(MachineState, clock));
  std::string why = CheckClock(clock);
  if (why.empty()) why = CheckSong(b.At<SongState>(offsetof(MachineState, song)), clock.now_ns);
  if (why.empty()) why = CheckTimer(b.At<PitState>(offsetof(MachineState, pit)), clock.now_ns);
  if (why.empty()) why = CheckVgaIndices(b);
  if (why.empty()) why = CheckRetraces(b, clock.now_ns);
  if (why.empty()) why = CheckPicture(b);
  return why;
}

}  // namespace

std::string CheckMachineFile(const void* data, size_t size) {
  if (size == 0) return "is empty";
  const Bytes b(data);
  if (std::string why = CheckHeader(b, size); !why.empty()) return why;
  const uint32_t booted = b.At<uint32_t>(offsetof(MachineState, booted));
  if (booted == 0) return "";  // its start-up never finished: it is booted afresh
  if (booted != 1) return "is inconsistent: the boot flag is " + std::to_string(booted);
  if (std::string why = CheckFields(b); !why.empty()) return "is inconsistent: " + why;
  return "";
}

}  // namespace machine
