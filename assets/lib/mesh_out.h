// Writing a generated mesh: the built-in record of vertices and faces, and
// its normals file.
#pragma once
#include <string>
#include <vector>

#include "assets/lib/emit.h"

namespace assets {

// Writes GENERATED/<gen>_data.cpp holding `const <type> <name> = {{...}, {...}};`.
void WriteMeshSource(const GenDirs& dirs, const std::string& gen, const std::string& type,
                     const std::string& name, const std::vector<Vec3>& v,
                     const std::vector<Face>& f);
// Writes DATA/<file> as a normals file (one Vec3 a vertex).
void WriteNormalsFile(const GenDirs& dirs, const std::string& file, const std::vector<Vec3>& n);

}  // namespace assets
