// 256-colour PCX files of 320x200 pictures: the writer the generators use,
// and a reader that decodes exactly as the OBJECTS program's loader does
// (chunked run-length decoding into a 64 KiB window, the run carried from
// chunk to chunk, the palette behind the 0Ch marker reduced to 6 bits).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

constexpr int kPcxWidth = 320;
constexpr int kPcxHeight = 200;
constexpr size_t kPcxPixels = size_t(kPcxWidth) * kPcxHeight;
// The loader reads the file in chunks of this many bytes (FFF1h).
constexpr size_t kPcxChunkBytes = 65521;

// An 8-bit value of the file's palette from a 6-bit colour register value:
// the top bits repeated into the bottom, so 63 becomes 255 and the loader's
// shift right by 2 gives the 6-bit value back.
uint8_t PaletteByteFrom6(uint8_t v6);

// A version 5 PCX file: 128-byte header, each of the 200 lines run-length
// encoded on its own (runs of at most 63, never across a line end), then
// the 0Ch marker and the 768-byte palette. pixels: 64000 bytes, row-major;
// palette6: 768 bytes of 6-bit R, G, B values.
std::vector<uint8_t> EncodePcx(const std::vector<uint8_t>& pixels,
                               const std::vector<uint8_t>& palette6);

// What reading a file left behind: the 64 KiB destination window and the
// 6-bit palette, and whether the loader would have flagged an error.
struct PcxReadState {
  std::vector<uint8_t> window = std::vector<uint8_t>(65536, 0);
  std::vector<uint8_t> palette6 = std::vector<uint8_t>(768, 0);
  bool error = false;
  size_t written = 0;  // bytes written into the window
};

// Decodes file into state as the loader does: the version byte must be 5
// or more; the pixel data from offset 128 up to the marker at size - 769 is
// decoded in chunks of chunk_bytes, a run's count carried into the next
// chunk; the destination offset wraps at 64 KiB; the palette replaces
// state.palette6 (each byte shifted right by 2) only when the marker is
// 0Ch. A file too short for a header and a palette block (where the loader
// would stop with an I/O error) is flagged as an error and changes nothing.
void ReadPcx(const std::vector<uint8_t>& file, PcxReadState& state,
             size_t chunk_bytes = kPcxChunkBytes);

}  // namespace assets
