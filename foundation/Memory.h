#pragma once

#include <cstdint>
#include <memory>

namespace tavelmir {

// The general growable byte buffer: paragraph text with its 8-byte items,
// format runs, pictures, clipboard data and settings blobs. Its three fields
// are public: callers read Data and Size and index the bytes themselves.
// Growth is fixed: below 256 bytes the block is exactly the bucket of the size
// (16, 32, 64, 128, 256); above, it grows by a quarter and never shrinks.
// Positions are not checked; the caller keeps them inside the buffer.
class TMemory {
 public:
  int32_t Capacity = 0;
  uint8_t* Data = nullptr;
  int32_t Size = 0;

  TMemory() = default;
  ~TMemory();
  // A buffer owns its block; copying would free it twice. Use Assign.
  TMemory(const TMemory&) = delete;
  TMemory& operator=(const TMemory&) = delete;
  TMemory(TMemory&& other) noexcept;
  TMemory& operator=(TMemory&& other) noexcept;

  // Raises EOutOfMemory when the block cannot be had, or when the size asked
  // for cannot be held in 32 bits.
  void SetSize(int64_t n);
  void Clear() { SetSize(0); }
  // Takes ownership of a block allocated with malloc.
  void AdoptBlock(uint8_t* block, int32_t count);

  // Inline: called for every byte a reader or writer produces. Within the
  // block the growth rule keeps the capacity, so only the size moves.
  void AppendByte(uint8_t value) {
    if (Size + 1 < Capacity || (Size >= 255 && Size < Capacity)) {
      Data[Size++] = value;
      return;
    }
    AppendByteSlow(value);
  }
  void AppendWord(uint16_t value);
  void AppendInteger(int32_t value);
  void AppendBytes(const void* src, int32_t count);
  void AppendMemory(const TMemory& other) { AppendBytes(other.Data, other.Size); }
  void InsertBytes(const void* src, int32_t pos, int32_t count);
  void DeleteBytes(int32_t pos, int32_t count);
  void Assign(const TMemory& other) { AssignBytes(other.Data, other.Size); }
  void AssignBytes(const void* src, int32_t count);
  void ReadBytes(void* dest, int32_t pos, int32_t count) const;

  // Applies the growth rule to a block that another object owns (malloc'ed),
  // leaving this buffer's own contents untouched.
  void ResizeExternalBlock(uint8_t*& block, int32_t& blockCapacity, int32_t n);

  // An 8-byte item: 0, code, high byte of code (AppendItem only), value LE, 1.
  void AppendItem(uint16_t code, int32_t value);
  void InsertItem(int32_t pos, uint8_t code, int32_t value);

  // The capacity SetSize gives for size n from capacity `capacity`.
  static int64_t TargetCapacity(int64_t n, int64_t capacity);

 private:
  void AppendByteSlow(uint8_t value);
};

// A copy of a block that its new holder (the clipboard) keeps for itself;
// null for null.
std::unique_ptr<TMemory> CopyGlobalMemory(const TMemory* block);

// Little-endian, unaligned access to bytes of a buffer.
inline uint16_t ReadWordLE(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int32_t ReadIntegerLE(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}
inline void WriteWordLE(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteIntegerLE(uint8_t* p, int32_t value) {
  uint32_t v = static_cast<uint32_t>(value);
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace tavelmir
