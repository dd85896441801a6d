// RGB bytes of a line of DAC registers, through a table of the registers'
// colours: the scanout's last step, made for every line of every frame.
#pragma once
#include <cstdint>

namespace machine {

struct RgbTable {
  uint32_t rgb[256];                  // r | g << 8 | b << 16 of each register
  alignas(64) uint8_t chan[3][256];   // the same, channel by channel
};

// Fills chan from rgb.
void SplitChannels(RgbTable& t);

// width registers from idx to width * 3 bytes at out (r, g, b a pixel).
// Sixty-four pixels at a time by byte permutes where the processor has them
// (x86-64 with AVX-512 VBMI, found at run time), else as LineToRgbPlain.
void LineToRgb(const RgbTable& t, const uint8_t* idx, int width, uint8_t* out);
void LineToRgbPlain(const RgbTable& t, const uint8_t* idx, int width, uint8_t* out);

// Whether LineToRgb uses the permutes here.
bool HostPermutesBytes();

}  // namespace machine
