// The 6-byte real format the credits program keeps its sine table and the
// heading's wobble factor in: byte 0 the exponent biased by 129 (0 means the
// value 0), bytes 1..5 the 39 fraction bits below an implicit leading 1,
// least significant byte first, the sign in the top bit of byte 5.
#pragma once
#include <cstdint>

struct Real48 {
  uint8_t b[6];
};

// Exact: every 6-byte real is a long double.
long double FromReal48(Real48 r);
// Rounded to the nearest 40-bit significand, a tie away from zero; a value
// too small for the exponent becomes 0. A value too large for it is run-time
// error 205 (floating-point overflow).
Real48 ToReal48(long double v);
