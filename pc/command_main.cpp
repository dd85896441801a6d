// The command interpreter stand-in that COMSPEC names: "/C PROGRAM.EXE" runs
// that program of the presentation on the same machine and ends with its exit
// code; anything else is refused.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "pc/programs.h"

namespace {

// The command tail as the interpreter got it: argv[1] holds its characters.
std::string NextWord(const std::string& s, size_t& i) {
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t start = i;
  while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  return s.substr(start, i - start);
}

}  // namespace

int main(int argc, char** argv) {
  std::string tail = argc > 1 ? argv[1] : "";
  size_t i = 0;
  std::string sw = NextWord(tail, i);
  if (sw != "/C" && sw != "/c") {
    std::fprintf(stderr, "COMMAND: only /C PROGRAM is supported here\n");
    return 1;
  }
  std::string file = NextWord(tail, i);
  std::string name = pc::ProgramForDosName(file);
  pc::Program p;
  if (name.empty() || !pc::FindProgram(name, p) || p.path.empty()) {
    std::printf("Bad command or file name\r\n");
    return 1;
  }
  char* args[] = {const_cast<char*>(p.path.c_str()), nullptr};
  execv(p.path.c_str(), args);
  std::printf("Bad command or file name\r\n");
  return 1;
}
