// CRT timing from the registers, the vertical retrace schedule and the input
// status register. A frame starts with its first displayed line; the line
// counter runs from 0 to the vertical total, and the status bits are a pure
// function of the time since the frame began.
#include <climits>

#include "machine/clock.h"
#include "machine/clock_internal.h"
#include "machine/display.h"
#include "machine/scanout.h"
#include "machine/vga.h"
#include "machine/vga_internal.h"

namespace machine {
namespace {

// Dot clocks selected by Miscellaneous Output bits 2-3, in Hz.
constexpr int64_t kDotClockHz[4] = {25175000, 28322000, 25175000, 25175000};

int32_t VerticalValue(const uint8_t* crtc, uint8_t low_reg, int bit8, int bit9) {
  const uint8_t ovf = crtc[0x07];
  return int32_t(crtc[low_reg] | (((ovf >> bit8) & 1) << 8) | (((ovf >> bit9) & 1) << 9));
}

int64_t FloorMod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}

bool Usable(const CrtTiming& t) {
  return t.frame_ns() >= kMinFrameNs;
}

bool SameTiming(const CrtTiming& a, const CrtTiming& b) {
  return a.line_ns == b.line_ns && a.lines_total == b.lines_total &&
         a.display_lines == b.display_lines && a.vretrace_start == b.vretrace_start &&
         a.vretrace_end == b.vretrace_end && a.hdisplay_ns == b.hdisplay_ns;
}

// Puts frame_start_ns on the frame that contains now and schedules the next
// retrace at or after now.
void Reschedule(VgaState& v, int64_t now) {
  const CrtTiming& t = v.timing;
  if (!Usable(t)) {
    v.next_retrace_ns = INT64_MAX;
    return;
  }
  const int64_t frame = t.frame_ns();
  if (now > v.frame_start_ns) v.frame_start_ns += (now - v.frame_start_ns) / frame * frame;
  v.next_retrace_ns = v.frame_start_ns + t.vretrace_start * t.line_ns;
  if (v.next_retrace_ns < now) v.next_retrace_ns += frame;
}

// The first time after t (exclusive, relative to the frame start) at which
// bit 0 or bit 3 of the status register may change.
int64_t NextBoundary(const CrtTiming& t, int64_t p) {
  const int64_t line = p / t.line_ns;
  const int64_t line_start = line * t.line_ns;
  if (line < t.display_lines) {
    if (p - line_start < t.hdisplay_ns) return line_start + t.hdisplay_ns;
    return line_start + t.line_ns;
  }
  if (line < t.vretrace_start) return t.vretrace_start * t.line_ns;
  if (line < t.vretrace_end) return t.vretrace_end * t.line_ns;
  return t.frame_ns();
}

uint8_t StatusInFrame(const CrtTiming& t, int64_t p) {
  const int64_t line = p / t.line_ns;
  const int64_t x = p - line * t.line_ns;
  uint8_t s = 0;
  if (line >= t.display_lines || x >= t.hdisplay_ns) s |= 0x01;
  if (line >= t.vretrace_start && line < t.vretrace_end) s |= 0x08;
  return s;
}

int64_t NextStatusChange(const VgaState& v, int64_t now) {
  const CrtTiming& t = v.timing;
  if (!Usable(t)) return INT64_MAX;
  const int64_t frame = t.frame_ns();
  const int64_t base = now - FloorMod(now - v.frame_start_ns, frame);
  int64_t p = now - base;
  const uint8_t before = StatusInFrame(t, p);
  for (int step = 0; step < 8; ++step) {
    p = NextBoundary(t, p);
    if (StatusInFrame(t, p % frame) != before) return base + p;
  }
  return base + p;
}

Picture g_picture;  // 1 MB: kept out of the stack

void DeliverRetrace(VgaState& v) {
  const int64_t at = v.next_retrace_ns;
  if (Mode() == ClockMode::kRealTime) PaceRetrace(at);
  v.frame_count++;
  v.frame_start_ns = at - v.timing.vretrace_start * v.timing.line_ns;
  v.next_retrace_ns = at + v.timing.frame_ns();
  if (DisplayWantsPicture()) {
    Scanout(g_picture);
    DisplayRetrace(&g_picture, at);
  } else {
    DisplayRetrace(nullptr, at);
  }
}

}  // namespace

CrtTiming ComputeCrtTiming(const VgaState& v) {
  const uint8_t* c = v.crtc;
  const int64_t clock_hz = kDotClockHz[(v.misc_output >> 2) & 3];
  const int64_t dots_per_char = (v.seq[0x01] & 0x01) ? 8 : 9;
  const int64_t halving = (v.seq[0x01] & 0x08) ? 2 : 1;
  const int64_t dot_units = dots_per_char * halving;  // dot clocks per character
  const int64_t htotal = int64_t(c[0x00]) + 5;
  const int64_t hdisp = int64_t(c[0x01]) + 1;
  CrtTiming t{};
  t.line_ns = (htotal * dot_units * 1000000000 + clock_hz / 2) / clock_hz;
  t.hdisplay_ns = (hdisp * dot_units * 1000000000 + clock_hz / 2) / clock_hz;
  if (t.hdisplay_ns > t.line_ns) t.hdisplay_ns = t.line_ns;
  t.lines_total = VerticalValue(c, 0x06, 0, 5) + 2;
  t.display_lines = VerticalValue(c, 0x12, 1, 6) + 1;
  const int32_t vrs = VerticalValue(c, 0x10, 2, 7);
  // Departure: a retrace start beyond the total never comes on the hardware
  // (the monitor loses sync); here it is put on the last line so that frames
  // go on.
  t.vretrace_start = vrs < t.lines_total ? vrs : t.lines_total - 1;
  // The retrace ends at the first line whose low four bits equal register
  // 11h's low four bits.
  int32_t end = t.vretrace_start + 1;
  while ((end & 0x0F) != (c[0x11] & 0x0F)) ++end;
  t.vretrace_end = end < t.lines_total ? end : t.lines_total;
  return t;
}

CrtTiming VgaTiming() {
  return Vga().timing;
}

void VgaRetime() {
  VgaState& v = Vga();
  const CrtTiming t = ComputeCrtTiming(v);
  if (SameTiming(t, v.timing)) return;
  v.timing = t;
  Reschedule(v, NowNs());
  v.status_polled = 0;
}

void VgaRestartFrame() {
  VgaState& v = Vga();
  v.timing = ComputeCrtTiming(v);
  v.frame_start_ns = NowNs();
  Reschedule(v, v.frame_start_ns);
  v.status_polled = 0;
}

uint8_t VgaStatusAt(int64_t t) {
  const VgaState& v = Vga();
  if (!Usable(v.timing)) return 0x01;
  return StatusInFrame(v.timing, FloorMod(t - v.frame_start_ns, v.timing.frame_ns()));
}

uint8_t VgaReadInputStatus() {
  VgaState& v = Vga();
  v.attr_flipflop = 0;
  const int64_t now = NowNs();
  v.status_polled = 1;
  v.status_event_ns = NextStatusChange(v, now);
  return VgaStatusAt(now);
}

int64_t VgaNextEventNs() {
  const VgaState& v = Vga();
  if (!Usable(v.timing)) return INT64_MAX;
  if (v.status_polled && v.status_event_ns < v.next_retrace_ns) return v.status_event_ns;
  return v.next_retrace_ns;
}

void VgaRunDue() {
  VgaState& v = Vga();
  if (!Usable(v.timing)) return;
  const int64_t now = NowNs();
  if (v.status_polled && v.status_event_ns <= now) v.status_polled = 0;
  if (v.next_retrace_ns <= now) DeliverRetrace(v);
}

}  // namespace machine
