// GORMLINT: the credits. It needs no coprocessor and tests for none; the
// credits picture is part of its load image.
#include "gormlint/credits_wave.h"
#include "musicsync/musicsync.h"
#include "runtime/program.h"
#include "runtime/services.h"

namespace {

// The load image holds the credits picture and its palette.
constexpr uint32_t kImageBytes = 64768 + 1024;

void Start() {
  runtime::TextScreenStartup();
  MusicSyncInit();
  LoadCreditsPicture();
  GormlintMain();
}

}  // namespace

int main() {
  const runtime::ProgramInfo info{"GORMLINT", false, 16384, true, kImageBytes, 0};
  runtime::RunProgram(info, Start);
}
