// Scanout: the picture the VGA displays, made from the register state and the
// planes alone, then turned into RGB through the DAC.
#pragma once
#include <cstdint>

namespace machine {

constexpr int kMaxPictureWidth = 720;
constexpr int kMaxPictureHeight = 480;

struct Picture {
  uint16_t width;
  uint16_t height;
  uint8_t rgb[kMaxPictureWidth * kMaxPictureHeight * 3];  // row-major, width*3 a row
};

void Scanout(Picture& out);

}  // namespace machine
