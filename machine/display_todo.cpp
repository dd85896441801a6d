// Temporary stand-ins until the display sinks are written; removed by them.
#include "machine/display.h"

namespace machine {
bool DisplayWantsPicture() { return false; }
void DisplayRetrace(const Picture*, int64_t) {}
void DisplayShutdown() {}
}  // namespace machine
