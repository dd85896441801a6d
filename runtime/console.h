// Console output of the run time: standard output, lines ended by CR LF. The
// text also appears on the machine's screen through the BIOS teletype.
#pragma once
#include <string_view>

namespace runtime {

void Write(std::string_view text);
void WriteLn(std::string_view text = {});
void FlushOutput();

}  // namespace runtime
