// A test child for the launcher's tests: prints the command tail it was
// started with as hex bytes (length byte, characters, CR) on one line.
#include <cstdio>
#include <string>

#include "runtime/program.h"
#include "runtime/services.h"

namespace {

void PrintTail() {
  const std::string tail = runtime::CommandTail();
  for (unsigned char c : tail) std::printf("%02X", c);
  std::printf("\n");
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"TAILCHILD", false, 8192, false, 0, 0};
  runtime::RunProgram(info, PrintTail);
}
