// Display sinks: headless, the recorder (PNG snapshots, frame trace) and the
// window. They are fed at every vertical retrace.
//
// The sinks are chosen from the configuration (VPC_DISPLAY, VPC_TRACE,
// VPC_SNAP_*) at the first call of any function here, and again after
// DisplayShutdown.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// True when some sink needs the picture at this retrace (otherwise the
// scanout is skipped).
bool DisplayWantsPicture();
// True when someone watches the pictures as they come (a window, or the
// front end's window through the shared display), so that the real-time
// clock shows each at its own time.
bool DisplayPacesFrames();
// Called at the start of every vertical retrace with the picture (or null
// when DisplayWantsPicture was false).
void DisplayRetrace(const Picture* picture, int64_t now_ns);
// Called by the run time as the program ends: flush the recorder, close the
// window.
void DisplayShutdown();

// Handles window events (keys, closing) between retraces; the clock calls it
// at least every 50 ms of wall time while it sleeps in real-time mode.
void DisplayPump();

// Called when the user closes the window (or, on a shared machine, when the
// front end's window closes). Without a handler the display prints that the
// window was closed and exits with code 130.
void SetWindowClosedHandler(void (*fn)());
// The window's title (the program's name); before the window opens.
void SetDisplayTitle(const char* title);

// Bytes of RGB data the picture holds: width*height*3, at most the buffer.
size_t PictureRgbBytes(const Picture& picture);
// The number of lines of the frame a VGA monitor shows the picture in. The
// sync polarities tell a VGA monitor the height of the picture: with the
// 480-line pair (both negative) it sets the height of a 480-line picture, so
// a picture of fewer lines fills only that part of the screen (400 lines:
// 400/480 of the height, with black bands; we centre it). With the other
// polarities the monitor fits the picture to the screen height.
int MonitorFrameLines(const Picture& picture);

}  // namespace machine
