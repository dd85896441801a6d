// Other run-time services: random numbers, the millisecond delay, the
// environment and program execution.
#pragma once
#include <cstdint>
#include <string>

namespace runtime {

// Randomize: seed from the BIOS time of day (tick count at 0040:006C).
void Randomize();
// Random(n): 0..n-1 (0 when n is 0).
uint16_t Random(uint16_t n);
extern int32_t RandSeed;

// Delay(ms) on the machine clock.
void Delay(uint16_t ms);

// The value of the first entry of the program's environment that begins with
// the upper-cased name (at most 31 characters) and '='; at most 255
// characters; empty when none matches. Entries are compared byte for byte.
std::string GetEnv(const std::string& name);

// DOS load-and-execute: path cut to 79 characters, tail cut to 126 and passed
// as a length byte, the characters and CR. Starts a process on this machine and
// waits for it. Returns the DOS error of the start (0 when it ran).
uint16_t Exec(const std::string& path, const std::string& tail);
// The command tail this program was started with (length byte, characters,
// CR), as a child of Exec sees it in its program segment prefix.
std::string CommandTail();

}  // namespace runtime
