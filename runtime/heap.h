// The heap in conventional memory: allocation rounded up to 8 bytes, free of
// single blocks, mark and release; an unmet request is run-time error 203.
// Pointers are normalized far pointers into the machine's memory (offset
// 0..15); every block starts at a linear address that is a multiple of 8.
#pragma once
#include <cstdint>
#include <source_location>

#include "machine/memory.h"

namespace runtime {

// GetMem: size 1..65536 bytes after rounding (65535 rounds to 65536); a request
// that cannot be met, or a larger one, is run-time error 203 at the caller.
// First fit from the free list (lowest address first), else from the top.
// A request of 0 bytes allocates nothing and returns the heap pointer.
machine::FarPtr GetMem(uint32_t size, std::source_location where = std::source_location::current());
// Gives back one block (size as requested). Neighbouring free blocks merge; a
// block at the top lowers the heap pointer. A pointer or size that is not a
// block of the heap is run-time error 204 (invalid pointer operation).
void FreeMem(machine::FarPtr p, uint32_t size,
             std::source_location where = std::source_location::current());
// Mark / Release: the heap position, and back to it in one step (every block
// allocated since, and the free list above it, are gone).
machine::FarPtr Mark();
void Release(machine::FarPtr mark, std::source_location where = std::source_location::current());
// Bytes free in total and in the largest block.
uint32_t MemAvail();
uint32_t MaxAvail();

// Host pointer of a heap block, typed.
template <typename T>
T* As(machine::FarPtr p) {
  return reinterpret_cast<T*>(machine::HostPtr(p));
}

// Built-in data that a program hands over by segment: copied into the
// program's load image below the heap at a paragraph boundary (offset 0 of
// the returned segment). More data than the program reserved (image_bytes) is
// run-time error 203.
machine::FarPtr PlaceStatic(const void* data, uint32_t size,
                            std::source_location where = std::source_location::current());

// Set-up by the start-up code (and tests): heap from org to end (linear;
// org is rounded up to a multiple of 8), and the load-image area.
void HeapInit(uint32_t org_linear, uint32_t end_linear);
void ImageInit(uint32_t org_linear, uint32_t bytes);

}  // namespace runtime
