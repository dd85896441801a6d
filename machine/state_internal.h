// Attaching the machine state (state.cpp), used by the boot sequence.
#pragma once
#include <string>

namespace machine {

// Maps the state (shared file when path is set, else private); true when the
// machine is new (or forced fresh) and must be booted. A shared file is
// refused with one line and exit code 2 when it is not a consistent machine
// file of this build or another run holds it; it stays held until the
// process exits or detaches.
bool AttachState(const std::string& path, bool fresh);
bool Attached();
void DetachState();

}  // namespace machine
