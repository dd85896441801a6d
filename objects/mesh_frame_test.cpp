// The mesh drawing the textured parts share: depth order, culling and the
// texture coordinates from the corner normals.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/memory.h"
#include "objects/part_frame.h"
#include "objects/shared/part_routines.h"
#include "objects/testkit.h"
#include "render3d/render3d.h"

namespace {

// Checks which faces DrawMeshFrame puts into the frame buffer and in what order, reading the
// result from single pixels. Draw passes the fixture's two-colour texture, so a pixel's colour
// tells which normals its triangle carried. Corners and Drawn build faces that cover pixel (70,
// 70) and pass the winding test. Pixels stay from one Draw to the next unless a test clears the
// frame.
class MeshFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    objects_test::BootMachine(objects_test::TestConfig());
    seg_ = AllocFrameBuffer();
    frame_ = machine::SegBase(seg_);
    std::memset(frame_, 0, 64000);
    // Texel colour 1 left of U = 128, 2 right of it.
    texture_.resize(65536);
    for (int v = 0; v < 256; ++v) {
      for (int u = 0; u < 256; ++u) texture_[v * 256 + u] = u < 128 ? 1 : 2;
    }
  }
  void Draw(const std::vector<Face>& faces, const std::vector<Vec3>& work,
            const std::vector<Vec3>& normals) {
    // One entry per face: DrawMeshFrame fills them and sorts them in place.
    std::vector<DepthEntry> depth(faces.size());
    // With this vector U is N.X + 128.
    DrawMeshFrame(MeshFrame{faces.data(), uint16_t(faces.size()), work.data(), normals.data(),
                            depth.data(), Vec3{512, 0, 0}, Vec3{512, 0, 0}, seg_, texture_.data()});
  }
  uint8_t At(int x, int y) const { return frame_[y * 320 + x]; }

  uint16_t seg_ = 0;
  uint8_t* frame_ = nullptr;
  std::vector<uint8_t> texture_;
};

// Two triangles over the same pixels, the one drawn later on top.
std::vector<Vec3> Corners(int32_t z_first, int32_t z_second) {
  return {{50, 50, z_first},  {150, 50, z_first},  {50, 150, z_first},
          {50, 50, z_second}, {150, 50, z_second}, {50, 150, z_second}};
}

// Of the two windings of the triangle, the one the frame draws.
Face Drawn(int32_t a, int32_t b, int32_t c, const std::vector<Vec3>& w) {
  const auto wind = [&](int32_t p, int32_t q, int32_t r) {
    return TriangleWinding(int16_t(w[p - 1].X), int16_t(w[p - 1].Y), int16_t(w[q - 1].X),
                           int16_t(w[q - 1].Y), int16_t(w[r - 1].X), int16_t(w[r - 1].Y));
  };
  // Swapping two corners reverses the winding. The limit matches DrawMeshFrame, which skips a face
  // above 0.
  return wind(a, b, c) <= 0 ? Face{a, b, c} : Face{a, c, b};
}

TEST_F(MeshFrameTest, FartherFaceIsDrawnFirst) {
  // U comes to 28 for the first face and 228 for the second, so they show as colours 1 and 2.
  const std::vector<Vec3> normals = {{-100, 0, 0}, {-100, 0, 0}, {-100, 0, 0},
                                     {100, 0, 0},  {100, 0, 0},  {100, 0, 0}};
  for (const bool second_nearer : {true, false}) {
    std::memset(frame_, 0, 64000);
    // The depth sums are 1500 and 300, and the face with 300 is drawn last. Exchanging the depths
    // while the list stays the same shows that list order does not decide.
    const std::vector<Vec3> work = second_nearer ? Corners(500, 100) : Corners(100, 500);
    Draw({Drawn(1, 2, 3, work), Drawn(4, 5, 6, work)}, work, normals);
    EXPECT_EQ(At(70, 70), second_nearer ? 2 : 1);
  }
}

TEST_F(MeshFrameTest, ClockwiseFacesAreSkipped) {
  const std::vector<Vec3> work = Corners(100, 100);
  const std::vector<Vec3> normals(6, Vec3{-100, 0, 0});
  const Face shown = Drawn(1, 2, 3, work);
  // The reversed face goes first, on a cleared frame, so the 0 shows it was skipped.
  Draw({Face{shown.A, shown.C, shown.B}}, work, normals);
  EXPECT_EQ(At(70, 70), 0);
  Draw({shown}, work, normals);
  EXPECT_EQ(At(70, 70), 1);
}

TEST_F(MeshFrameTest, FaceNumbersUseTheirLow16Bits) {
  const std::vector<Vec3> work = Corners(100, 100);
  const std::vector<Vec3> normals(6, Vec3{100, 0, 0});
  const Face f = Drawn(1, 2, 3, work);
  // The offsets are multiples of 65536, so the low 16 bits stay: 0x10001 still means corner 1.
  Draw({Face{f.A + 0x10000, f.B - 0x20000, f.C + 0x7FFF0000}}, work, normals);
  EXPECT_EQ(At(70, 70), 2);
}

}  // namespace
