// The check a machine file passes before a process attaches to it: that it
// is a machine file of this build at all, and that nothing in it would make
// the machine divide by zero, overrun an array or work through an endless
// backlog of events.
#pragma once
#include <cstddef>
#include <string>

namespace machine {

// "" when the size bytes at data are a machine file of this build whose
// fields are consistent (or one whose start-up never finished, which is
// booted afresh); otherwise why not, as a phrase that follows the file's
// name ("is not a machine file (no machine signature)").
// Reads only the bytes it needs; data may be null when size is 0.
std::string CheckMachineFile(const void* data, size_t size);

}  // namespace machine
