// The command interpreter stand-in that COMSPEC names: "/C PROGRAM.EXE" runs
// that program of the presentation on the same machine and ends with its exit
// code; anything else is refused. The program replaces the interpreter's
// process, so the interpreter's share of memory is handed on as DOS would
// leave it: the program gets the free memory less what the interpreter keeps
// resident, and the rest of the command line after its name as its tail.
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/config.h"
#include "machine/std_fds.h"
#include "pc/programs.h"
#include "runtime/exec.h"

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
  if (!machine::KeepStandardDescriptors()) return 1;
  std::string tail = argc > 1 ? argv[1] : "";
  size_t i = 0;
  std::string sw = NextWord(tail, i);
  if (sw != "/C" && sw != "/c") {
    std::fprintf(stderr, "COMMAND: only /C PROGRAM is supported here\n");
    return 1;
  }
  // Our own tail came in argv as well; the variable is set afresh for the
  // program below (and is not part of the configuration read next).
  unsetenv("VPC_CMDTAIL");
  // The memory this interpreter was loaded into (its parent's VPC_MEM_FREE).
  const uint32_t free = machine::GetConfig().mem_free_bytes;
  // No room for the interpreter itself: DOS refuses to start it, and the
  // caller (LAUNCHER) reports nothing.
  if (free < pc::kInterpreterResidentBytes) return 8;
  std::string file = NextWord(tail, i);
  std::string name = pc::ProgramForDosName(file);
  pc::Program p;
  if (name.empty() || !pc::FindProgram(name, p) || p.path.empty()) {
    std::printf("Bad command or file name\r\n");
    return 1;
  }
  const std::string rest = tail.substr(i);  // "" after "/C GORMLINT.EXE"
  const std::string program_tail = runtime::BuildExecBlock(p.path, rest).tail;
  setenv("VPC_CMDTAIL", runtime::TailToHex(program_tail).c_str(), 1);
  setenv("VPC_MEM_FREE", std::to_string(free - pc::kInterpreterResidentBytes).c_str(), 1);
  char* args[] = {const_cast<char*>(p.path.c_str()), nullptr};
  execv(p.path.c_str(), args);
  std::printf("Bad command or file name\r\n");
  return 1;
}
