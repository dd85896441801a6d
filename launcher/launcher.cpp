#include "launcher/launcher.h"

#include <string>

#include "runtime/services.h"

namespace {

const char* const kComspecName = "COMSPEC";
const char* const kCommandTail = "/C GORMLINT.EXE";

}  // namespace

void LauncherMain() {
  const std::string path = runtime::GetEnv(kComspecName);
  // A start that fails (no COMSPEC, wrong path, no memory) is recorded by
  // the service and deliberately not looked at: the launcher ends with 0.
  runtime::Exec(path, kCommandTail);
}
