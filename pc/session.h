// Running programs one after another on one shared machine.
#pragma once
#include <string>
#include <vector>

#include "pc/options.h"
#include "pc/programs.h"

namespace pc {

// Runs the programs in order; returns the exit code of the run: 0 when all
// ended with 0, else the code of the first that did not (the run stops
// there), 128 + the signal when a stop signal stopped it, 74 when the trace
// could not be written (the run went on to its end without it), or 2 when
// the run could not begin (a bad setting, no run directory, no trace file).
int RunPrograms(const Options& options, const std::vector<Program>& programs);

}  // namespace pc
