/*
 * Moves a cursor over bytes that the stream does not own. Reads go through Take, which checks
 * before it moves, so a refused read leaves the position unchanged.
 */
#include "pictures/PictureStream.h"

#include <cstring>

#include "pictures/PictureError.h"

namespace tavelmir {

const std::uint8_t* TPictureStream::Take(std::size_t count) {
  if (count > Remaining()) throw EInvalidPicture("The picture file is cut short");
  const std::uint8_t* p = Data_ + Position_;
  Position_ += count;
  return p;
}

void TPictureStream::Read(void* dest, std::size_t count) {
  const std::uint8_t* p = Take(count);
  // An empty stream may hold a null pointer, which memcpy must not receive.
  if (count > 0) std::memcpy(dest, p, count);
}

std::uint32_t TPictureStream::ReadUInt32BE() {
  const std::uint8_t* p = Take(4);
  return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
         (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace tavelmir
