// The PCX reader. The file is read in chunks of up to 65521 bytes and
// decoded from memory; the pending run count and the destination offset are
// carried from chunk to chunk, so a run may straddle a chunk boundary.
#include "objects/pcx.h"

#include <algorithm>
#include <cstring>

#include "machine/bios_video.h"
#include "machine/memory.h"
#include "runtime/files.h"
#include "runtime/heap.h"

bool PCXError = false;
uint8_t PCXPalette[768] = {};

namespace {

constexpr uint32_t kChunkBytes = 65521;  // FFF1h
constexpr int32_t kHeaderBytes = 128;
constexpr int32_t kPaletteBlockBytes = 769;  // marker and 768 palette bytes
constexpr uint8_t kPaletteMarker = 0x0C;
constexpr uint8_t kFirstVersion = 5;

uint16_t DestSeg = 0;
// Offset of the next byte in DestSeg; it stops at the window's end, where
// every further byte is dropped.
uint16_t DestOfs = 0;
machine::FarPtr ChunkBuf;
uint16_t ChunkLen = 0;
uint8_t RunLeft = 0;

// Writes value count times at DestSeg:DestOfs as one block fill, within the
// window.
void PutRun(uint8_t value, uint32_t count) {
  const uint32_t room = kPCXWindowBytes - std::min<uint32_t>(DestOfs, kPCXWindowBytes);
  const uint32_t n = std::min(count, room);
  std::memset(machine::SegBase(DestSeg) + DestOfs, value, n);
  DestOfs = uint16_t(DestOfs + n);
}

void DecodeChunk() {
  const uint8_t* buf = runtime::As<uint8_t>(ChunkBuf);
  for (uint32_t i = 0; i < ChunkLen; ++i) {
    const uint8_t b = buf[i];
    if (RunLeft > 0) {
      // The value of the pending run: any byte, C0h and above too.
      PutRun(b, RunLeft);
      RunLeft = 0;
    } else if (b >= 0xC0) {
      // A count byte; C0h itself leaves no run pending.
      RunLeft = uint8_t(b & 0x3F);
    } else {
      PutRun(b, 1);
    }
  }
}

void CloseAndFree(runtime::File& f) {
  runtime::Close(f);
  runtime::FreeMem(ChunkBuf, kChunkBytes);
}

// Reads the pixel data from offset 128 up to data_end - 1.
void DecodePixels(runtime::File& f, int32_t data_end) {
  runtime::Seek(f, kHeaderBytes);
  int32_t read_pos = kHeaderBytes;
  RunLeft = 0;
  DestOfs = 0;
  for (;;) {
    uint32_t got = 0;
    runtime::BlockRead(f, runtime::As<uint8_t>(ChunkBuf), kChunkBytes, got);
    ChunkLen = uint16_t(got);
    read_pos += int32_t(got);
    if (read_pos > data_end) {
      // Cut the chunk in front of the palette marker. A file too short to
      // hold any pixel data would need a cut larger than the chunk: then
      // nothing of it is decoded.
      const int32_t cut = read_pos - data_end;
      ChunkLen = cut >= int32_t(ChunkLen) ? 0 : uint16_t(ChunkLen - cut);
    }
    DecodeChunk();
    if (runtime::Eof(f) || read_pos >= data_end) break;
  }
}

}  // namespace

void LoadPCX(const char* name, uint16_t seg) {
  DestSeg = seg;
  runtime::File f;
  const uint16_t open_error = runtime::ResetUnchecked(f, name);
  if (open_error != 0) {
    PCXError = true;
    return;
  }
  PCXError = false;
  ChunkBuf = runtime::GetMem(kChunkBytes);
  uint8_t header[2];
  runtime::BlockRead(f, header, 2);
  if (header[1] < kFirstVersion) {
    PCXError = true;
    CloseAndFree(f);
    return;
  }
  const int32_t data_end = int32_t(runtime::FileSize(f)) - kPaletteBlockBytes;
  DecodePixels(f, data_end);
  // A file shorter than the palette block has no marker to test.
  uint8_t marker = 0;
  if (data_end >= 0) {
    runtime::Seek(f, uint32_t(data_end));
    runtime::BlockRead(f, &marker, 1);
  }
  if (marker != kPaletteMarker) {
    PCXError = true;
    CloseAndFree(f);
    return;
  }
  runtime::BlockRead(f, PCXPalette, 768);
  for (uint8_t& v : PCXPalette) v = uint8_t(v >> 2);
  CloseAndFree(f);
}

void SetPalette(const uint8_t* pal) {
  machine::BiosSetDacBlock(0, 256, pal);
}
