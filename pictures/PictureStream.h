#pragma once

#include <cstddef>
#include <cstdint>

namespace tavelmir {

// A bounds-checked read cursor over the bytes of a picture file. Reading past
// the end raises EInvalidPicture; nothing is ever read outside the bytes.
class TPictureStream {
 public:
  TPictureStream(const std::uint8_t* data, std::size_t size) : Data_(data), Size_(size) {}

  std::size_t Size() const { return Size_; }
  std::size_t Position() const { return Position_; }
  std::size_t Remaining() const { return Size_ - Position_; }
  bool AtEnd() const { return Position_ == Size_; }

  void Read(void* dest, std::size_t count);
  // The next count bytes, valid as long as the underlying bytes are.
  const std::uint8_t* Take(std::size_t count);
  void Skip(std::size_t count) { Take(count); }
  std::uint32_t ReadUInt32BE();

 private:
  const std::uint8_t* Data_;
  std::size_t Size_;
  std::size_t Position_ = 0;
};

}  // namespace tavelmir
