/*
 * Turns a line of DAC register numbers into packed RGB bytes by table lookup. Where the processor
 * has the AVX-512 byte permutes, runs of 64 pixels go through the three channel tables, and the
 * rest of the line goes through a scalar loop over the packed colours. The two paths read
 * different halves of RgbTable, so SplitChannels must follow a change of rgb and come before
 * LineToRgb, or runs and tail would show different colours.
 */
#include "machine/rgb_lines.h"

#include "machine/vga_internal.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace machine {
namespace {

#if defined(__x86_64__)
// The 64 pixels' bytes of one channel: chan[i] for each register i, as two
// 128-entry permutes chosen between by bit 7.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline __m512i Channel(const __m512i (&t)[4],
                                                                              __m512i regs) {
  // The permutes use only the low seven bits of a register: for 200 that is 72, byte 8 of t[3],
  // where register 200 lies; bit 7 then picks the high result.
  const __m512i low = _mm512_permutex2var_epi8(t[0], regs, t[1]);
  const __m512i high = _mm512_permutex2var_epi8(t[2], regs, t[3]);
  return _mm512_mask_blend_epi8(_mm512_movepi8_mask(regs), low, high);
}

// Byte j of the 64-byte piece k of a run of 64 pixels is channel (64k+j) % 3
// of pixel (64k+j) / 3: the red and green bytes come from one permute of the
// two channels (bit 6 picks green), the blue ones are merged in by a second.
struct Interleave {
  __m512i red_green[3];
  __m512i blue[3];
  __mmask64 blue_at[3];
};

__attribute__((target("avx512f,avx512bw"))) Interleave MakeInterleave() {
  Interleave m;
  for (int k = 0; k < 3; ++k) {
    alignas(64) uint8_t rg[64], b[64];
    uint64_t at = 0;
    for (int j = 0; j < 64; ++j) {
      const int g = 64 * k + j, pixel = g / 3, channel = g % 3;
      // A pixel is at most 191 / 3 = 63, so bit 6 is free to pick green: byte 64 is green of pixel
      // 21, index 85. A blue byte takes red here, which the blue merge overwrites.
      rg[j] = uint8_t(pixel | (channel == 1 ? 64 : 0));
      b[j] = uint8_t(pixel);
      if (channel == 2) at |= uint64_t(1) << j;
    }
    m.red_green[k] = _mm512_load_si512(rg);
    m.blue[k] = _mm512_load_si512(b);
    m.blue_at[k] = at;
  }
  return m;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) int PermuteRuns(const RgbTable& t,
                                                                       const uint8_t* idx,
                                                                       int width, uint8_t* out) {
  static const Interleave m = MakeInterleave();
  __m512i tables[3][4];
  for (int c = 0; c < 3; ++c)
    for (int q = 0; q < 4; ++q) tables[c][q] = _mm512_load_si512(t.chan[c] + 64 * q);
  int x = 0;
  // A run writes exactly 192 bytes, so whole runs stay inside width * 3; width 200 returns 192 and
  // leaves 8 pixels to the caller.
  for (; x + 64 <= width; x += 64, out += 192) {
    const __m512i regs = _mm512_loadu_si512(idx + x);
    const __m512i r = Channel(tables[0], regs), g = Channel(tables[1], regs),
                  b = Channel(tables[2], regs);
    for (int k = 0; k < 3; ++k) {
      const __m512i rg = _mm512_permutex2var_epi8(r, m.red_green[k], g);
      _mm512_storeu_si512(out + 64 * k,
                          _mm512_mask_permutexvar_epi8(rg, m.blue_at[k], m.blue[k], b));
    }
  }
  return x;
}

#else
int PermuteRuns(const RgbTable&, const uint8_t*, int, uint8_t*) {
  return 0;
}
#endif

}  // namespace

bool HostPermutesBytes() {
#if defined(__x86_64__)
  static const bool has =
      __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
  return has;
#else
  return false;
#endif
}

void SplitChannels(RgbTable& t) {
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) t.chan[c][i] = uint8_t(t.rgb[i] >> (8 * c));
}

// Eight pixels make three 8-byte stores.
void LineToRgbPlain(const RgbTable& t, const uint8_t* idx, int width, uint8_t* out) {
  const uint32_t* rgb = t.rgb;
  int x = 0;
  for (; x + 8 <= width; x += 8, out += 24) {
    // Colours 2 and 5 straddle two stores. The top byte of each colour must be 0, or it would
    // spoil the red of the next pixel.
    const uint64_t c0 = rgb[idx[x]], c1 = rgb[idx[x + 1]], c2 = rgb[idx[x + 2]],
                   c3 = rgb[idx[x + 3]], c4 = rgb[idx[x + 4]], c5 = rgb[idx[x + 5]],
                   c6 = rgb[idx[x + 6]], c7 = rgb[idx[x + 7]];
    PutLe64(out, c0 | c1 << 24 | c2 << 48);
    PutLe64(out + 8, c2 >> 16 | c3 << 8 | c4 << 32 | c5 << 56);
    PutLe64(out + 16, c5 >> 8 | c6 << 16 | c7 << 40);
  }
  for (; x < width; ++x, out += 3) {
    const uint32_t c0 = rgb[idx[x]];
    out[0] = uint8_t(c0);
    out[1] = uint8_t(c0 >> 8);
    out[2] = uint8_t(c0 >> 16);
  }
}

void LineToRgb(const RgbTable& t, const uint8_t* idx, int width, uint8_t* out) {
  const int done = HostPermutesBytes() ? PermuteRuns(t, idx, width, out) : 0;
  if (done < width) LineToRgbPlain(t, idx + done, width - done, out + 3 * size_t(done));
}

}  // namespace machine
