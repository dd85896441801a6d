// LAUNCHER: no coprocessor needed, an 8,192-byte stack and no heap, so that
// the interpreter and the credits get the memory.
#include "launcher/launcher.h"
#include "runtime/program.h"

int main() {
  const runtime::ProgramInfo info{"LAUNCHER", false, 8192, false, 0, 0};
  runtime::RunProgram(info, LauncherMain);
}
