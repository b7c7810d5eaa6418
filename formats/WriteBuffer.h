#pragma once

#include <cstdint>

#include "foundation/Memory.h"

namespace tavelmir {

// The shared write buffer: one block for the program's life that only grows
// (at least 64 KB before a file save). Saves do not nest; a save that finds
// it taken (a bug elsewhere) gets a block of its own.
class TWriteBufferLease {
 public:
  explicit TWriteBufferLease(int32_t minimumSize);
  ~TWriteBufferLease();
  TWriteBufferLease(const TWriteBufferLease&) = delete;
  TWriteBufferLease& operator=(const TWriteBufferLease&) = delete;

  TMemory& Buffer() { return *memory_; }
  // Grows the block to at least n bytes (its Size is the usable capacity).
  void Grow(int32_t n);

 private:
  TMemory* memory_;
  TMemory own_;
  bool shared_;
};

}  // namespace tavelmir
