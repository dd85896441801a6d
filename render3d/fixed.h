// Integer helpers for the widths the 3D routines compute in. The original
// code ran on 16-bit registers (and 32-bit ones for the transforms), where a
// sum or product simply dropped its high bits; C++ signed overflow is
// undefined, so every wrap goes through one of these, done on unsigned values
// and read back as signed (conversion to a signed type is modular in C++20).
#pragma once
#include <cstdint>

namespace fixed {

// x modulo 65536, read as -32768..32767.
constexpr int16_t Wrap16(int32_t x) {
  return int16_t(uint16_t(uint32_t(x)));
}
constexpr int16_t Add16(int16_t a, int16_t b) {
  return Wrap16(int32_t(a) + b);
}
constexpr int16_t Sub16(int16_t a, int16_t b) {
  return Wrap16(int32_t(a) - b);
}
// The low 16 bits of the product, as a signed value (IMUL keeping AX).
constexpr int16_t Mul16(int16_t a, int16_t b) {
  return Wrap16(int32_t(a) * b);
}
// a shl n in a 16-bit register: the bits shifted out are lost.
constexpr int16_t Shl16(int16_t a, unsigned n) {
  return int16_t(uint16_t(uint32_t(uint16_t(a)) << (n & 15)));
}
// Division truncating toward zero. Departure: the one quotient that does not
// fit (-32768 div -1), a divide fault on the processor, wraps to -32768. The
// divisor must not be 0.
constexpr int16_t Div16(int16_t a, int16_t b) {
  return Wrap16(int32_t(a) / b);
}

// Div16 for a divisor of 1..kShortDivisorMax (the row counts and span widths
// of a screen triangle), by a multiplication with the divisor's reciprocal
// rounded up to 32 fraction bits. Exact for every 16-bit dividend: with
// m = 2^32/d + e (0 < e <= 1), |a| * m / 2^32 exceeds |a|/d by less than
// 2^16/2^32 <= 1/d, too little to reach the next multiple of 1/d above a
// quotient's fraction, so the integer part is that of |a|/d. Any other
// divisor goes to Div16.
constexpr int16_t kShortDivisorMax = 320;
struct ShortReciprocals {
  uint64_t m[kShortDivisorMax + 1];
  constexpr ShortReciprocals() : m{} {
    for (uint32_t d = 1; d <= uint32_t(kShortDivisorMax); ++d) m[d] = (uint64_t(1) << 32) / d + 1;
  }
};
inline constexpr ShortReciprocals kShortReciprocals{};
// floor(mag / d) for mag < 65536 and d in 1..kShortDivisorMax.
constexpr uint32_t QuotientShort(uint32_t mag, uint32_t d) {
  return uint32_t((uint64_t(mag) * kShortReciprocals.m[d]) >> 32);
}
constexpr int16_t Div16Short(int16_t a, int16_t d) {
  if (d < 1 || d > kShortDivisorMax) return Div16(a, d);
  const uint32_t q = QuotientShort(a < 0 ? uint32_t(-int32_t(a)) : uint32_t(a), uint32_t(d));
  return Wrap16(a < 0 ? -int32_t(q) : int32_t(q));
}

constexpr int32_t Wrap32(int64_t x) {
  return int32_t(uint32_t(uint64_t(x)));
}
constexpr int32_t Add32(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) + uint32_t(b));
}
constexpr int32_t Neg32(int32_t a) {
  return int32_t(0u - uint32_t(a));
}
// The low 32 bits of the product.
constexpr int32_t Mul32(int32_t a, int32_t b) {
  return int32_t(uint32_t(a) * uint32_t(b));
}
// a shl n in a 32-bit register, n taken modulo 32.
constexpr int32_t Shl32(int32_t a, unsigned n) {
  return int32_t(uint32_t(a) << (n & 31));
}
// Division truncating toward zero. Departure: -2^31 div -1, a divide fault on
// the processor, wraps to -2^31. The divisor must not be 0.
constexpr int32_t Div32(int32_t a, int32_t b) {
  return b == -1 ? Neg32(a) : a / b;
}

// Arithmetic shifts right: division by 2^n rounded toward minus infinity
// (C++20 defines >> on negative values this way).
constexpr int32_t Sar32(int32_t a, unsigned n) {
  return a >> n;
}
constexpr int16_t Sar16(int16_t a, unsigned n) {
  return int16_t(a >> n);
}

}  // namespace fixed
