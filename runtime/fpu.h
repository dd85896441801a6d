// The floating-point start-up: the environment variable 87 declares a
// coprocessor ("Y" or "y" first) or none (any other value); without it the
// chip is probed (the machine has one). Programs that need a coprocessor stop
// with "Numeric co-processor required" and exit code 255 without one.
//
// The host's floating point is set to round to nearest with the 64-bit
// significand of the x87 extended format, which long double is here. The
// coprocessor's unmasked invalid-operation and zero-divide exceptions are not
// armed as traps on the host (a trap would also fire in library code, such as
// the window's); a program checks for them where it matters with CheckFloat.
#pragma once
#include <source_location>

namespace runtime {

// Returns whether a coprocessor is present; when required and absent, prints
// the message and halts with 255.
bool FpuStartup(bool required);
bool HasCoprocessor();

// Ends the program as the coprocessor's unmasked exceptions would when an
// invalid operation (run-time error 207) or a division by zero (200) has
// happened since the start-up or the last check; otherwise clears nothing and
// returns.
void CheckFloat(std::source_location where = std::source_location::current());

}  // namespace runtime
