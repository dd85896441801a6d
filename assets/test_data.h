// Reading the generated data files back in the asset tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render3d/types.h"

namespace assets_test {

// The bytes of a data file in the build's data directory (empty when missing).
inline std::vector<uint8_t> ReadData(const std::string& name) {
  std::ifstream in(std::string(PRESENT_DATA_DIR) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A normals file as vectors (12 little-endian bytes each).
inline std::vector<Vec3> ReadNormals(const std::string& name) {
  std::vector<uint8_t> b = ReadData(name);
  std::vector<Vec3> n(b.size() / 12);
  std::memcpy(n.data(), b.data(), n.size() * 12);
  return n;
}

}  // namespace assets_test
