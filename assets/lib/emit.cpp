#include "assets/lib/emit.h"

#include <cstdlib>

namespace assets {

SourceWriter::SourceWriter(const std::string& path) : f_(std::fopen(path.c_str(), "w")), path_(path) {
  if (!f_) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  Line("// Generated at build time by the asset generators. Do not edit.");
  Line("#include \"assets/builtin.h\"");
  Line("");
}

SourceWriter::~SourceWriter() {
  if (f_) std::fclose(f_);
}

void SourceWriter::Line(const std::string& text) { std::fprintf(f_, "%s\n", text.c_str()); }
void SourceWriter::Raw(const std::string& text) { std::fputs(text.c_str(), f_); }

void SourceWriter::Bytes(const std::string& decl, const std::vector<uint8_t>& data) {
  std::fprintf(f_, "%s = {", decl.c_str());
  for (size_t i = 0; i < data.size(); ++i) {
    std::fprintf(f_, "%s%u,", i % 24 == 0 ? "\n  " : "", unsigned(data[i]));
  }
  std::fprintf(f_, "\n};\n");
}

void SourceWriter::Words(const std::string& decl, const std::vector<uint16_t>& data) {
  std::fprintf(f_, "%s = {", decl.c_str());
  for (size_t i = 0; i < data.size(); ++i) {
    std::fprintf(f_, "%s%u,", i % 12 == 0 ? "\n  " : "", unsigned(data[i]));
  }
  std::fprintf(f_, "\n};\n");
}

void SourceWriter::Vectors(const std::vector<Vec3>& v) {
  std::fprintf(f_, "{");
  for (size_t i = 0; i < v.size(); ++i) {
    std::fprintf(f_, "%s{%d, %d, %d},", i % 4 == 0 ? "\n  " : " ", int(v[i].X), int(v[i].Y),
                 int(v[i].Z));
  }
  std::fprintf(f_, "\n}");
}

void SourceWriter::Faces(const std::vector<Face>& fs) {
  std::fprintf(f_, "{");
  for (size_t i = 0; i < fs.size(); ++i) {
    std::fprintf(f_, "%s{%d, %d, %d},", i % 4 == 0 ? "\n  " : " ", int(fs[i].A), int(fs[i].B),
                 int(fs[i].C));
  }
  std::fprintf(f_, "\n}");
}

void SourceWriter::Finish() {
  if (std::fclose(f_) != 0) {
    std::fprintf(stderr, "cannot finish %s\n", path_.c_str());
    std::exit(1);
  }
  f_ = nullptr;
}

std::string BracedBytes(const std::vector<uint8_t>& data) {
  std::string s = "{";
  for (size_t i = 0; i < data.size(); ++i) {
    s += (i % 32 == 0 ? "\n    " : "") + std::to_string(unsigned(data[i])) + ",";
  }
  return s + "\n  }";
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(data.data(), 1, data.size(), f) != data.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

std::vector<uint8_t> EncodeVectors(const std::vector<Vec3>& v) {
  std::vector<uint8_t> out;
  out.reserve(v.size() * 12);
  for (const Vec3& p : v) {
    for (int32_t c : {p.X, p.Y, p.Z}) {
      uint32_t u = uint32_t(c);
      for (int k = 0; k < 4; ++k) out.push_back(uint8_t(u >> (8 * k)));
    }
  }
  return out;
}

GenDirs ParseGenArgs(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s GENERATED_DIR DATA_DIR\n", argv[0]);
    std::exit(2);
  }
  return GenDirs{argv[1], argv[2]};
}

}  // namespace assets
