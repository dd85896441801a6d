// Running programs one after another on one shared machine.
#pragma once
#include <string>
#include <vector>

#include "pc/options.h"
#include "pc/programs.h"

namespace pc {

// Runs the programs in order; returns the exit code of the run: 0 when all
// ended with 0, else the code of the first that did not (the run stops
// there).
int RunPrograms(const Options& options, const std::vector<Program>& programs);

}  // namespace pc
