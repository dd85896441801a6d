// Attaching the machine state (state.cpp), used by the boot sequence.
#pragma once
#include <string>

namespace machine {

// Maps the state (shared file when path is set, else private); true when the
// machine is new (or forced fresh) and must be booted. A shared file stays
// locked until FinishAttach.
bool AttachState(const std::string& path, bool fresh);
void FinishAttach();
bool Attached();
void DetachState();

}  // namespace machine
