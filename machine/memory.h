// The address space of the machine: 1 MiB plus the 64 KiB above it that a
// segment of FFFFh reaches, so that every 16-bit offset in every segment is in
// bounds. Conventional memory holds the programs' heap; 0040:xxxx is the BIOS
// data area; A000h..BFFFh belongs to the VGA and must be reached through
// video_memory.h, never through the raw bytes here.
#pragma once
#include <cstdint>

namespace machine {

struct FarPtr {
  uint16_t seg = 0;
  uint16_t off = 0;
  friend bool operator==(FarPtr, FarPtr) = default;
};

constexpr uint32_t kMemorySize = 0x110000;

constexpr uint32_t Linear(FarPtr p) { return (uint32_t(p.seg) << 4) + p.off; }
// The normalized far pointer of a linear address (offset 0..15).
constexpr FarPtr Normalize(uint32_t linear) {
  return FarPtr{uint16_t(linear >> 4), uint16_t(linear & 15)};
}

// Base of the address space (in the shared machine state).
uint8_t* Memory();
inline uint8_t* SegBase(uint16_t seg) { return Memory() + (uint32_t(seg) << 4); }
inline uint8_t* HostPtr(FarPtr p) { return Memory() + Linear(p); }

// BIOS data area.
constexpr uint16_t kBiosDataSeg = 0x0040;
constexpr uint16_t kTickCountOfs = 0x006C;    // dword, timer ticks since midnight
constexpr uint16_t kMidnightFlagOfs = 0x0070;
constexpr uint16_t kMusicOrderOfs = 0x00F0;   // written by the music player only
constexpr uint16_t kMusicRowOfs = 0x00F2;

// A read of a byte that another agent (the music player) keeps up to date:
// a poll point, and a hint for idle detection when it keeps returning the
// same value.
uint8_t ReadSharedByte(FarPtr p);

}  // namespace machine
