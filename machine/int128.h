// 128-bit integers for exact time arithmetic (products of counts and
// nanoseconds that do not fit 64 bits).
#pragma once

namespace machine {
__extension__ typedef __int128 Int128;
}  // namespace machine
