// Run-time errors: "Runtime error NNN at SSSS:OOOO." on standard output, then
// the exit hooks and exit code NNN. The address is that of the failing call:
// the program's code segment and an offset fixed per call site (a hash of the
// calling function's name and line, the same in every run and every build).
#pragma once
#include <cstdint>
#include <source_location>
#include <string>

namespace runtime {

[[noreturn]] void RunError(uint16_t code,
                           std::source_location where = std::source_location::current());

// The message RunError prints for code at a given address (for tests), without
// the line end (RunError follows it with CR LF).
std::string RunErrorMessage(uint16_t code, uint16_t seg, uint16_t off);

// The offset RunError reports for a call site.
uint16_t CallSiteOffset(const std::source_location& where);

}  // namespace runtime
