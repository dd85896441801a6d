// Console output: standard output, written at once (nothing is held back, so
// that the order with other output of the process is the order of the calls).
#include "runtime/console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "machine/bios_video.h"

namespace runtime {
namespace {

bool g_echo = false;

void WriteAll(std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(1, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // output closed: the text is lost, as on DOS
    p += n;
    left -= size_t(n);
  }
}

void Echo(std::string_view text) {
  if (!g_echo) return;
  for (char c : text) machine::BiosTeletype(uint8_t(c));
}

}  // namespace

void Write(std::string_view text) {
  std::fflush(stdout);  // keep the order with anything written through stdio
  WriteAll(text);
  Echo(text);
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void FlushOutput() {
  std::fflush(stdout);
}

void SetConsoleEcho(bool on) {
  g_echo = on;
}

}  // namespace runtime
