// Run-time errors: the message with the failing call's address, then the end
// of the program through the exit hooks.
#include "runtime/error.h"

#include <cstdio>
#include <string_view>

#include "runtime/console.h"
#include "runtime/internal.h"
#include "runtime/program.h"

namespace runtime {

uint16_t CallSiteOffset(const std::source_location& where) {
  // FNV-1a over the function's name and the line: stable from run to run and
  // from build to build (the file's path, which depends on the build, is left out).
  uint32_t h = 2166136261u;
  auto mix = [&h](uint8_t b) { h = (h ^ b) * 16777619u; };
  for (char c : std::string_view(where.function_name())) mix(uint8_t(c));
  uint32_t line = where.line();
  for (int i = 0; i < 4; ++i) mix(uint8_t(line >> (8 * i)));
  return uint16_t((h >> 16) ^ (h & 0xFFFF));
}

std::string RunErrorMessage(uint16_t code, uint16_t seg, uint16_t off) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "Runtime error %03u at %04X:%04X.", unsigned(code), unsigned(seg),
                unsigned(off));
  return buf;
}

void RunError(uint16_t code, std::source_location where) {
  WriteLn(RunErrorMessage(code, CurrentProgram().code_segment, CallSiteOffset(where)));
  Terminate(code, true);
}

}  // namespace runtime
