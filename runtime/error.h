// Run-time errors: "Runtime error NNN at SSSS:OOOO." on standard output, then
// the exit hooks and exit code NNN. The address is that of the failing call:
// the program's code segment and an offset fixed per call site.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>

namespace runtime {

[[noreturn]] void RunError(uint16_t code,
                           std::source_location where = std::source_location::current());

// The message RunError prints for code at a given address (for tests).
std::string RunErrorMessage(uint16_t code, uint16_t seg, uint16_t off);

}  // namespace runtime
