// The VGA's register units behind ports 3C0h..3DAh and its CRT timing.
#pragma once
#include <cstdint>

namespace machine {

void VgaPortWrite(uint16_t port, uint8_t value);
uint8_t VgaPortRead(uint16_t port);

// CRT timing that follows from the registers (dot clock from Miscellaneous
// Output, totals and display ends from the CRT controller).
struct CrtTiming {
  int64_t line_ns;         // one scan line
  int32_t lines_total;     // lines per frame
  int32_t display_lines;   // lines with picture
  int32_t vretrace_start;  // first line of the vertical retrace
  int32_t vretrace_end;    // first line after it
  int64_t hdisplay_ns;     // picture part of a line
  int64_t frame_ns() const { return line_ns * lines_total; }
};
// Shorter frames than this cannot come from a programmed CRT controller
// (registers still zero, or half written); no retrace is scheduled on them.
constexpr int64_t kMinFrameNs = 1'000'000;
CrtTiming VgaTiming();

// Next CRT event (the start of the next vertical retrace, or the next change
// of the input status bits when a program is polling them); running it at
// the start of a vertical retrace scans the picture out to the display sinks.
int64_t VgaNextEventNs();
void VgaRunDue();

// Bits 0 (display disabled: outside the displayed lines or past the
// displayed part of a line) and 3 (vertical retrace) of input status 1 at
// virtual time t, from the current timing and frame.
uint8_t VgaStatusAt(int64_t t);

}  // namespace machine
