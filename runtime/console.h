// Console output of the run time (the language's Write and WriteLn to the
// standard output file, DOS handle 1): lines are ended by CR LF. While the
// echo is on (from the start-up on), the same characters also go through the
// BIOS teletype so that they appear on the machine's screen.
#pragma once
#include <string_view>

namespace runtime {

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void FlushOutput();

// Echo on the machine's screen through the BIOS teletype; switched on by
// RunProgram once the machine is up. Tests on a booted machine may switch it on.
void SetConsoleEcho(bool on);

}  // namespace runtime
