/*
 * Sizes and edits a malloc'ed byte block. SetSize decides when the block is allocated, moved or
 * freed, and the editing methods call it and then address bytes through Data again, because the
 * block may have moved. Growing edits resize before they write, while DeleteBytes moves the tail
 * before it shrinks.
 */
#include "foundation/Memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "foundation/Errors.h"

namespace tavelmir {

// Capacity, not Data, tells whether there is a block to free.
TMemory::~TMemory() {
  if (Capacity > 0) std::free(Data);
}

TMemory::TMemory(TMemory&& other) noexcept
    : Capacity(std::exchange(other.Capacity, 0)),
      Data(std::exchange(other.Data, nullptr)),
      Size(std::exchange(other.Size, 0)) {}

TMemory& TMemory::operator=(TMemory&& other) noexcept {
  // Without this test, moving a buffer onto itself would free the block it is about to keep.
  if (this != &other) {
    if (Capacity > 0) std::free(Data);
    Capacity = std::exchange(other.Capacity, 0);
    Data = std::exchange(other.Data, nullptr);
    Size = std::exchange(other.Size, 0);
  }
  return *this;
}

// From an empty buffer, size 20 gives 32. Size 300 from capacity 256 gives 300 + 75 = 375, which
// then serves sizes up to 375. A later size of 100 goes back down to 128. An exact fit comes
// first, so an adopted block of 200 bytes keeps 200 at that size.
int64_t TMemory::TargetCapacity(int64_t n, int64_t capacity) {
  if (n == capacity) return capacity;
  if (n == 0) return 0;
  if (n < 256) {
    if (n < 16) return 16;
    if (n < 32) return 32;
    if (n < 64) return 64;
    if (n < 128) return 128;
    return 256;
  }
  if (n <= capacity) return capacity;
  // In 64 bits: N + N/4 passes 2^31 long before N does.
  return n + n / 4;
}

void TMemory::SetSize(int64_t n) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  if (n < 0 || n > kMax) throw EOutOfMemory();
  Size = static_cast<int32_t>(n);
  if (n == Capacity) return;
  if (n == 0) {
    std::free(Data);
    Data = nullptr;
    Capacity = 0;
    return;
  }
  int64_t target = TargetCapacity(n, Capacity);
  if (target == Capacity) return;
  // Near the 32-bit limit the quarter cannot be had; the size itself still can.
  if (target > kMax) target = kMax;
  // The result stays in a local until it is checked, since a failed realloc leaves the old block
  // allocated and Data must still point to it.
  void* block = Capacity == 0 ? std::malloc(static_cast<size_t>(target))
                              : std::realloc(Data, static_cast<size_t>(target));
  if (!block) {
    // The old block is still held; keep Size inside it so nothing writes past it.
    if (Size > Capacity) Size = Capacity;
    throw EOutOfMemory();
  }
  Data = static_cast<uint8_t*>(block);
  Capacity = static_cast<int32_t>(target);
}

// The block is taken over even when count is zero or less, and then freed at once. It must not be
// this buffer's own Data, which Clear frees first.
void TMemory::AdoptBlock(uint8_t* block, int32_t count) {
  Clear();
  if (count <= 0) {
    std::free(block);
    return;
  }
  Data = block;
  Capacity = Size = count;
}

void TMemory::AppendByteSlow(uint8_t value) {
  // Widened before adding, so a full 2147483647-byte buffer is refused by SetSize instead of
  // overflowing to a negative size.
  SetSize(int64_t{Size} + 1);
  Data[Size - 1] = value;
}

void TMemory::AppendWord(uint16_t value) {
  SetSize(int64_t{Size} + 2);
  WriteWordLE(Data + Size - 2, value);
}

void TMemory::AppendInteger(int32_t value) {
  SetSize(int64_t{Size} + 4);
  WriteIntegerLE(Data + Size - 4, value);
}

// src must lie outside this buffer, as SetSize can move the block before the copy.
void TMemory::AppendBytes(const void* src, int32_t count) {
  if (count <= 0) return;
  int32_t old = Size;
  SetSize(int64_t{old} + count);
  std::memcpy(Data + old, src, static_cast<size_t>(count));
}

void TMemory::InsertBytes(const void* src, int32_t pos, int32_t count) {
  if (count <= 0) return;
  int32_t old = Size;
  SetSize(int64_t{old} + count);
  // The ranges can overlap, hence memmove. Inserting 2 bytes at 3 into 10 moves the 7 bytes from 3
  // on to 5.
  std::memmove(Data + pos + count, Data + pos, static_cast<size_t>(old - pos));
  std::memcpy(Data + pos, src, static_cast<size_t>(count));
}

void TMemory::DeleteBytes(int32_t pos, int32_t count) {
  if (count <= 0) return;
  std::memmove(Data + pos, Data + pos + count, static_cast<size_t>(Size - pos - count));
  SetSize(int64_t{Size} - count);
}

void TMemory::AssignBytes(const void* src, int32_t count) {
  SetSize(count < 0 ? 0 : count);
  if (count > 0) std::memmove(Data, src, static_cast<size_t>(count));
}

void TMemory::ReadBytes(void* dest, int32_t pos, int32_t count) const {
  if (count > 0) std::memcpy(dest, Data + pos, static_cast<size_t>(count));
}

// Lends the foreign block to this buffer's fields for one SetSize call. Both ways out hand the
// block back and restore the own fields, so after an exception each owner still holds its own
// block.
void TMemory::ResizeExternalBlock(uint8_t*& block, int32_t& blockCapacity, int32_t n) {
  int32_t ownCapacity = Capacity;
  uint8_t* ownData = Data;
  int32_t ownSize = Size;
  Data = block;
  Size = Capacity = blockCapacity;
  try {
    SetSize(n);
  } catch (...) {
    block = Data;
    blockCapacity = Capacity;
    Capacity = ownCapacity;
    Data = ownData;
    Size = ownSize;
    throw;
  }
  block = Data;
  blockCapacity = Capacity;
  Capacity = ownCapacity;
  Data = ownData;
  Size = ownSize;
}

// Code 0x0123 with value 5 is stored as 00 23 01 05 00 00 00 01.
void TMemory::AppendItem(uint16_t code, int32_t value) {
  SetSize(int64_t{Size} + 8);
  uint8_t* p = Data + Size - 8;
  p[0] = 0;
  p[1] = static_cast<uint8_t>(code);
  p[2] = static_cast<uint8_t>(code >> 8);
  WriteIntegerLE(p + 3, value);
  p[7] = 1;
}

void TMemory::InsertItem(int32_t pos, uint8_t code, int32_t value) {
  int32_t old = Size;
  SetSize(int64_t{old} + 8);
  std::memmove(Data + pos + 8, Data + pos, static_cast<size_t>(old - pos));
  uint8_t* p = Data + pos;
  p[0] = 0;
  p[1] = code;
  p[2] = 0;
  WriteIntegerLE(p + 3, value);
  p[7] = 1;
}

std::unique_ptr<TMemory> CopyGlobalMemory(const TMemory* block) {
  if (!block) return nullptr;
  auto copy = std::make_unique<TMemory>();
  copy->Assign(*block);
  return copy;
}

}  // namespace tavelmir
