// The five programs and where their executables are: beside the front end in
// the build tree (<build>/<name>/<name>).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// What the command interpreter stand-in keeps of conventional memory while
// the program it runs is loaded: its program segment prefix, its resident
// part and its copy of the environment, 256 paragraphs.
constexpr uint32_t kInterpreterResidentBytes = 4096;

struct Program {
  std::string name;  // "OBJECTS"
  std::string path;  // executable, empty when not built
};

// The directory of the running executable's build tree (the parent of its
// own directory).
std::string BuildRoot();
// Looks a program up by upper-case name; false when the name is unknown.
bool FindProgram(const std::string& name, Program& out);
// The presentation in order: OPENING, OBJECTS, PHONG, LAUNCHER.
std::vector<std::string> ShowOrder();
// Maps a DOS program file name ("GORMLINT.EXE", any case, with or without
// the extension) to the program name, or empty.
std::string ProgramForDosName(const std::string& dos_name);

}  // namespace pc
