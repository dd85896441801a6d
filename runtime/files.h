// DOS-style untyped files of single bytes, read only, with the language's I/O
// checking: checked mode ends the program with a run-time error whose number
// is the DOS error (2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 100 read error, 103 file not open); unchecked mode records
// the error for IOResult, and while it is recorded every file operation does
// nothing (and a function gives 0, or True for Eof), as the language does.
// Every operation costs machine time (kFileOp, and kFileByte per byte read).
#pragma once
#include <cstdint>
#include <source_location>
#include <string>

#include "machine/memory.h"

namespace runtime {

struct File {
  int fd = -1;
  std::string name;
};

// {$I+} / {$I-}
void SetIoChecks(bool checked);
bool IoChecks();
// The recorded error, cleared by reading it.
uint16_t IOResult();

using Where = std::source_location;

// At most this many files are open at once (DOS's 20 handles less the 5 it
// opens for every program).
constexpr int kMaxOpenFiles = 15;

// Open for reading (Reset with a record size of 1). Names are matched
// case-insensitively, as DOS does; a name with no directory is looked up in
// the current directory. Reset of a file that is open closes it first. A
// name that is not a regular file (a directory, a FIFO, a device) is error 5
// at once: nothing waits for a FIFO's writer.
void Reset(File& f, const std::string& name, Where w = Where::current());
// Reset in unchecked mode, whatever the current mode: the DOS error of the
// open (0 when it opened) is returned instead of ending the program, and the
// I/O checking mode is left as it was.
uint16_t ResetUnchecked(File& f, const std::string& name, Where w = Where::current());
uint32_t FileSize(File& f, Where w = Where::current());
// BlockRead without a result variable: fewer bytes than asked is error 100
// (the bytes that were read stay in buf).
void BlockRead(File& f, void* buf, uint32_t count, Where w = Where::current());
// BlockRead with a result variable: a short read is no error.
void BlockRead(File& f, void* buf, uint32_t count, uint32_t& result, Where w = Where::current());
// Seek to a byte position; a position past the end is allowed (reads there
// give nothing), as on DOS.
void Seek(File& f, uint32_t pos, Where w = Where::current());
uint32_t FilePos(File& f, Where w = Where::current());
bool Eof(File& f, Where w = Where::current());
void Close(File& f, Where w = Where::current());

// Files currently open (for tests).
int OpenFileCount();
// Closes every open file and forgets a pending error, as DOS does for a
// program that ends (for tests and fuzzing, which end a program's work
// without ending the process). File records that named them are stale.
void CloseAllFiles();

}  // namespace runtime
