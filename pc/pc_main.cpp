// pc: plays the presentation, or chosen programs, one after another on one
// shared machine, in a window or headless.
#include <cstdio>
#include <string>
#include <vector>

#include "machine/quote.h"
#include "machine/std_fds.h"
#include "pc/options.h"
#include "pc/programs.h"
#include "pc/session.h"

namespace {

int Fail(const std::string& line) {
  std::fprintf(stderr, "pc: %s\n", line.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: the run directory, the machine file, the trace.
  if (!machine::KeepStandardDescriptors()) return 2;
  pc::Options o;
  if (std::string e = pc::ParseOptions({argv + 1, argv + argc}, o); !e.empty()) return Fail(e);
  if (o.command == "help") {
    std::fputs(pc::HelpText().c_str(), stdout);
    return 0;
  }
  std::vector<pc::Program> run;
  std::vector<std::string> names = o.command == "show" ? pc::ShowOrder() : o.programs;
  for (const std::string& n : names) {
    pc::Program p;
    if (!pc::FindProgram(n, p)) {
      return Fail("unknown program " + machine::QuoteValue(n, '\'') +
                  "; expected OPENING, OBJECTS, PHONG, GORMLINT or LAUNCHER");
    }
    if (p.path.empty()) {
      if (o.command == "run") return Fail(n + " is not built");
      std::fprintf(stderr, "pc: %s is not built yet; left out\n", n.c_str());
      continue;
    }
    run.push_back(p);
  }
  if (run.empty()) return Fail("none of the programs is built");
  return pc::RunPrograms(o, run);
}
