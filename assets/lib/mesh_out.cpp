/*
 * Puts a finished mesh on disk in two forms, vertices and faces as C++ source and normals as
 * encoded data, each under its own output directory.
 */
#include "assets/lib/mesh_out.h"

namespace assets {

void WriteMeshSource(const GenDirs& dirs, const std::string& gen, const std::string& type,
                     const std::string& name, const std::vector<Vec3>& v,
                     const std::vector<Face>& f) {
  SourceWriter out(dirs.generated + "/" + gen + "_data.cpp");
  out.Raw("const " + type + " " + name + " = {");
  out.Vectors(v);
  // Separates the vertex list from the face list.
  out.Raw(",\n");
  out.Faces(f);
  out.Raw("};\n");
  out.Finish();
}

void WriteNormalsFile(const GenDirs& dirs, const std::string& file, const std::vector<Vec3>& n) {
  WriteFile(dirs.data + "/" + file, EncodeVectors(n));
}

}  // namespace assets
