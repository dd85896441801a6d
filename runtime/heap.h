// The heap in conventional memory: allocation rounded up to 8 bytes, free of
// single blocks, mark and release; an unmet request is run-time error 203.
// Pointers are normalized far pointers into the machine's memory.
#pragma once
#include <cstdint>
#include <source_location>

#include "machine/memory.h"

namespace runtime {

// GetMem: size 1..65535 bytes (65535 rounds to 65536).
machine::FarPtr GetMem(uint32_t size,
                       std::source_location where = std::source_location::current());
void FreeMem(machine::FarPtr p, uint32_t size);
// Mark / Release: the heap position, and back to it in one step (every block
// allocated since, and the free list above it, are gone).
machine::FarPtr Mark();
void Release(machine::FarPtr mark);
// Bytes free in total and in the largest block.
uint32_t MemAvail();
uint32_t MaxAvail();

// Host pointer of a heap block, typed.
template <typename T>
T* As(machine::FarPtr p) {
  return reinterpret_cast<T*>(machine::HostPtr(p));
}

// Built-in data that a program hands over by segment: copied into the
// program's load image below the heap at a paragraph boundary.
machine::FarPtr PlaceStatic(const void* data, uint32_t size);

// Set-up by the start-up code (and tests): heap from org to end (linear).
void HeapInit(uint32_t org_linear, uint32_t end_linear);

}  // namespace runtime
