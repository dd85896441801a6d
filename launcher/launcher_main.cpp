// LAUNCHER: no coprocessor needed, an 8,192-byte stack and no heap, so that
// the interpreter and the credits get the memory. It asks DOS for exactly
// 550 paragraphs beyond its load image (608 bytes of data and the stack) and
// keeps them while the credits run.
#include "launcher/launcher.h"
#include "runtime/program.h"

namespace {

constexpr uint32_t kDataBytes = 608;

}  // namespace

int main() {
  const runtime::ProgramInfo info{"LAUNCHER", false, 8192, false, 0, 0, kDataBytes};
  runtime::RunProgram(info, LauncherMain);
}
