// Display sinks: headless, the recorder (PNG snapshots, frame trace) and the
// window. They are fed at every vertical retrace.
#pragma once
#include <cstdint>

#include "machine/scanout.h"

namespace machine {

// True when some sink needs the picture at this retrace (otherwise the
// scanout is skipped).
bool DisplayWantsPicture();
// Called at the start of every vertical retrace with the picture (or null
// when DisplayWantsPicture was false).
void DisplayRetrace(const Picture* picture, int64_t now_ns);
// Called by the run time as the program ends: flush the recorder, close the
// window.
void DisplayShutdown();

}  // namespace machine
