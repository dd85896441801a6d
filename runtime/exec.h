// The parameter block of DOS's load-and-execute, built as plain data: the
// program's path, the command tail and the two file control blocks that DOS
// function 29h (parse file name, option 01h) fills from the tail.
#pragma once
#include <cstdint>
#include <string>

namespace runtime {

// The name part of a file control block: drive (0 = default, 1 = A:, ...),
// 8-character name and 3-character extension, blank-padded and upper-cased;
// '*' fills the rest of its field with '?'.
struct Fcb {
  uint8_t drive = 0;
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  char ext[3] = {' ', ' ', ' '};
};

struct ExecBlock {
  std::string path;  // at most 79 characters (DOS adds the zero byte)
  std::string tail;  // length byte, at most 126 characters, CR
  Fcb fcb1, fcb2;
};

ExecBlock BuildExecBlock(const std::string& path, const std::string& tail);

// DOS function 29h with option 01h on text from pos: skips blanks, one
// leading separator and blanks again, then parses drive, name and extension
// into fcb; returns the position after the parsed name.
size_t ParseFcbName(const std::string& text, size_t pos, Fcb& fcb);

// The tail as the hex text passed to a child, and back (empty tail when the
// text is not a well-formed tail).
std::string TailToHex(const std::string& tail);
std::string TailFromHex(const char* hex);

}  // namespace runtime
