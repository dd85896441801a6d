// The light map and the fixed-point helpers the parts light and texture with.
#include "objects/shared/part_routines.h"
#include "render3d/fixed.h"
#include "render3d/render3d.h"

uint8_t LightValue(int16_t a, int16_t b) {
  // The product is kept as a 16-bit register would keep it after the shift.
  const int16_t p = fixed::Wrap16(fixed::Sar32(int32_t(a) * b, 8));
  const int32_t q = int32_t(p) * 63;
  return uint8_t(uint32_t(fixed::Sar32(q, 8)) & 0xFF);
}

void BuildLightMap(uint8_t* map, const int16_t* sin_buf) {
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) map[i * 256 + j] = LightValue(sin_buf[i], sin_buf[j]);
  }
}

int32_t Dot(const Vec3& a, const Vec3& b) {
  int32_t sum = fixed::Mul32(a.X, b.X);
  sum = fixed::Add32(sum, fixed::Mul32(a.Y, b.Y));
  sum = fixed::Add32(sum, fixed::Mul32(a.Z, b.Z));
  return fixed::Sar32(sum, 9);
}

uint8_t EnvCoordU(const Vec3& env_u, const Vec3& n) {
  return uint8_t(uint32_t(fixed::Add32(Dot(env_u, n), 128)));
}

uint8_t EnvCoordV(const Vec3& env_v, const Vec3& n) {
  const Vec3 turned{n.Y, n.Z, 0};
  return uint8_t(uint32_t(fixed::Add32(Dot(env_v, turned), 128)));
}

uint16_t StepAngle(uint16_t angle, uint16_t step) {
  return uint16_t(uint16_t(angle + step) & AngleMask);
}
