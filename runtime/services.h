// Other run-time services: random numbers, the millisecond delay, the
// environment and program execution.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace runtime {

// Randomize: seed from the BIOS time of day (tick count at 0040:006C).
void Randomize();
// Random(n): 0..n-1 (0 when n is 0). RandSeed := RandSeed * 134775813 + 1
// (32-bit wrap); the result is the high half of RandSeed (unsigned) * n.
uint16_t Random(uint16_t n);
extern int32_t RandSeed;

// Delay(ms) on the machine clock.
void Delay(uint16_t ms);

// The text-screen services' start-up: a graphics mode left by an earlier
// program is switched back to text mode 03h (the delay needs no calibration:
// it runs on the machine clock).
void TextScreenStartup();

// The value of the first entry of the program's environment that begins with
// the upper-cased name (at most 31 characters) and '='; at most 255
// characters; empty when none matches. Entries are compared byte for byte.
std::string GetEnv(const std::string& name);
// The same, telling an unset variable (nullopt) from an empty value.
std::optional<std::string> FindEnv(const std::string& name);

// DOS load-and-execute: path cut to 79 characters, tail cut to 126 and passed
// as a length byte, the characters and CR. Starts a process on this machine and
// waits for it. Returns the DOS error of the start (0 when it ran): 2 when the
// path names no file (or is empty), 5 when it cannot be executed, 8 when the
// process cannot be made. The path is a host path; when it does not exist as
// written, its components are matched case-insensitively as DOS would.
// The child sees its tail through CommandTail (passed as VPC_CMDTAIL, hex),
// and, when the caller was loaded by RunProgram, as free conventional memory
// only what lies above the caller's block (passed as VPC_MEM_FREE, bytes).
uint16_t Exec(const std::string& path, const std::string& tail);
// The exit status of the last program Exec ran (-1 when none ran): kept for
// tests and logs; DOS's "get return code" is not offered.
int LastExecExitStatus();
// The command tail this program was started with (length byte, characters,
// CR), as a child of Exec sees it in its program segment prefix; an empty
// tail (length 0, CR) when it was not started by Exec.
std::string CommandTail();
// Takes the tail out of the environment (VPC_CMDTAIL), keeping it for
// CommandTail: the start-up does this before the machine reads its VPC_
// configuration, and so the program's environment is the parent's, as on DOS.
void CaptureCommandTail();

}  // namespace runtime
