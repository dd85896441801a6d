// A test child for the launcher's tests: prints the command tail it was
// started with as hex bytes (length byte, characters, CR) on one line, and
// on a second the linear address it was loaded at (its PSP).
#include <cstdio>
#include <string>

#include "runtime/program.h"
#include "runtime/services.h"

namespace {

void PrintTail() {
  const std::string tail = runtime::CommandTail();
  for (unsigned char c : tail) std::printf("%02X", c);
  std::printf("\npsp=%05X\n", unsigned(runtime::CurrentLayout()->psp));
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"TAILCHILD", false, 8192, false, 0, 0};
  runtime::RunProgram(info, PrintTail);
}
