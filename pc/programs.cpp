/*
 * Finds the programs' executables from the place of the running one and maps names to them. Both
 * lookups accept only the names in kNames; FindProgram compares exactly, while ProgramForDosName
 * first strips path and extension and ignores case.
 */
#include "pc/programs.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pc {
namespace {

constexpr const char* kNames[] = {"OPENING", "OBJECTS", "PHONG", "GORMLINT", "LAUNCHER"};

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

}  // namespace

std::string BuildRoot() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  // Drops the file name and then its directory: "/b/pc/pc" gives "/b".
  return self.parent_path().parent_path().string();
}

bool FindProgram(const std::string& name, Program& out) {
  for (const char* n : kNames) {
    if (name != n) continue;
    std::string lower = Lower(name);
    std::string path = BuildRoot() + "/" + lower + "/" + lower;
    out.name = name;
    // A known name without an executable still succeeds, with an empty path, so callers must test
    // the path too.
    out.path = access(path.c_str(), X_OK) == 0 ? path : "";
    return true;
  }
  return false;
}

std::vector<std::string> ShowOrder() { return {"OPENING", "OBJECTS", "PHONG", "LAUNCHER"}; }

std::string ProgramForDosName(const std::string& dos_name) {
  std::string base = dos_name;
  if (size_t slash = base.find_last_of("\\/:"); slash != std::string::npos) base = base.substr(slash + 1);
  std::string upper;
  for (unsigned char c : base) upper += char(std::toupper(c));
  // Only ".EXE" is cut, so "FORMAT.COM" keeps its extension and matches nothing.
  if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".EXE") == 0) upper.resize(upper.size() - 4);
  for (const char* n : kNames) {
    if (upper == n) return n;
  }
  return "";
}

}  // namespace pc
