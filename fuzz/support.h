// What the fuzz targets of the programs' loaders share: a booted machine
// with a program's heap, a scratch directory as the current directory, the
// input made into files, and the end of the program (a run-time error, a
// Halt) caught instead of ending the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace fuzz {

// Once per process: a deterministic machine without a display, a program
// loaded as OBJECTS is, and a fresh scratch directory (removed at exit).
void Setup();

// The path of name in the scratch directory.
std::string ScratchPath(const char* name);

// Before each input: the heap empty again, as after the program's start.
void ResetHeap();

// The input as a file of the scratch directory.
void WriteFile(const char* name, const uint8_t* data, size_t size);

// Runs body with the scratch directory as the current directory (the
// fuzzer's own, where it reads its corpus, is current again afterwards).
// Returns -1 when body returned, or the exit code when it ended the
// program; the files it left open are closed.
int RunUntilEnd(const std::function<void()>& body);

}  // namespace fuzz
