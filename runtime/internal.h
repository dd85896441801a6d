// Shared between the run time's own files only.
#pragma once
#include <cstdint>

namespace runtime {

// Ends the program: exit hooks, output flushed, display shut down, exit code.
[[noreturn]] void Terminate(uint16_t code, bool by_run_error);

}  // namespace runtime
