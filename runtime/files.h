// DOS-style untyped files of single bytes in the current directory, with the
// language's I/O checking: checked mode ends the program with a run-time error
// whose number is the DOS error (2 file not found, 3 path not found, 4 too many
// open files, 5 access denied, 100 read error); unchecked mode records the
// error for IOResult and skips later operations until it is read.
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

// Open for reading (Reset with a record size of 1). Names are matched
// case-insensitively, as DOS does; a name with no directory is looked up in
// the current directory.
void Reset(File& f, const std::string& name, Where w = Where::current());
uint32_t FileSize(File& f, Where w = Where::current());
// BlockRead without a result variable: fewer bytes than asked is error 100.
void BlockRead(File& f, void* buf, uint32_t count, Where w = Where::current());
// BlockRead with a result variable: a short read is no error.
void BlockRead(File& f, void* buf, uint32_t count, uint32_t& result, Where w = Where::current());
void Seek(File& f, uint32_t pos, Where w = Where::current());
bool Eof(File& f, Where w = Where::current());
void Close(File& f, Where w = Where::current());

}  // namespace runtime
