// Writing the generators' outputs: C++ sources with the built-in data, and
// binary data files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "render3d/types.h"

namespace assets {

// A C++ source file being written; closed (and checked) by Finish.
class SourceWriter {
 public:
  explicit SourceWriter(const std::string& path);
  ~SourceWriter();
  void Line(const std::string& text);
  // const uint8_t name[n] = {...};
  void Bytes(const std::string& decl, const std::vector<uint8_t>& data);
  void Words(const std::string& decl, const std::vector<uint16_t>& data);
  // {x, y, z} records inside an aggregate initialiser.
  void Vectors(const std::vector<Vec3>& v);
  void Faces(const std::vector<Face>& f);
  void Raw(const std::string& text);
  void Finish();

 private:
  std::FILE* f_;
  std::string path_;
};

// A braced initialiser list of bytes, 32 to a line, for aggregate members.
std::string BracedBytes(const std::vector<uint8_t>& data);

// Writes a whole binary file; exits with a message on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& data);
// Little-endian encoding of a NormalsFile (12 bytes a vector).
std::vector<uint8_t> EncodeVectors(const std::vector<Vec3>& v);

// The generator's arguments: GENERATED_DIR DATA_DIR.
struct GenDirs {
  std::string generated;
  std::string data;
};
GenDirs ParseGenArgs(int argc, char** argv);

}  // namespace assets
