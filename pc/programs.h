// The five programs and where their executables are: beside the front end in
// the build tree (<build>/<name>/<name>).
#pragma once
#include <string>
#include <vector>

namespace pc {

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
