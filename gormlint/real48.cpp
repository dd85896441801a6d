#include "gormlint/real48.h"

#include <cmath>

#include "runtime/error.h"

namespace {

constexpr uint64_t kHidden = uint64_t(1) << 39;
constexpr uint64_t kHalf = uint64_t(1) << 23;  // half of the 24 bits dropped

}  // namespace

long double FromReal48(Real48 r) {
  if (r.b[0] == 0) return 0.0L;
  uint64_t frac = 0;
  for (int i = 5; i >= 1; --i) frac = frac << 8 | r.b[i];
  const bool negative = (frac >> 39) != 0;
  const uint64_t sig = kHidden | (frac & (kHidden - 1));
  const long double mag = std::ldexp(static_cast<long double>(sig), int(r.b[0]) - 129 - 39);
  return negative ? -mag : mag;
}

Real48 ToReal48(long double v) {
  Real48 r{};
  if (v == 0.0L) return r;
  int exp = 0;
  const long double m = std::frexp(std::fabs(v), &exp);  // m in [0.5, 1)
  // The 64-bit significand of the long double, exactly.
  const uint64_t sig64 = static_cast<uint64_t>(std::ldexp(m, 64));
  uint64_t q = sig64 >> 24;
  if ((sig64 & ((uint64_t(1) << 24) - 1)) >= kHalf) ++q;
  if (q == kHidden << 1) q = kHidden, ++exp;
  // m x 2^exp = 1.f x 2^(exp - 1): the biased exponent is exp - 1 + 129.
  const int biased = exp + 128;
  if (biased <= 0) return r;
  if (biased > 255) runtime::RunError(205);
  uint64_t frac = q - kHidden;
  if (v < 0) frac |= kHidden;
  r.b[0] = uint8_t(biased);
  for (int i = 1; i <= 5; ++i, frac >>= 8) r.b[i] = uint8_t(frac & 0xFF);
  return r;
}
