// The floating-point start-up: the environment variable 87 declares a
// coprocessor ("Y" or "y" first) or none (any other value); without it the
// chip is probed (the machine has one). Programs that need a coprocessor stop
// with "Numeric co-processor required" and exit code 255 without one.
#pragma once

namespace runtime {

// Returns whether a coprocessor is present; when required and absent, prints
// the message and halts with 255.
bool FpuStartup(bool required);
bool HasCoprocessor();

}  // namespace runtime
