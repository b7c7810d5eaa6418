/*
 * Turns a cursor file into a bitmap: the path version reads the whole file and passes its bytes to
 * the byte version, which parses and draws them. A file that cannot be opened, sized, read or
 * parsed ends in EAbort.
 */
#include "foundation/CursorImage.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/CursorFile.h"
#include "foundation/DrawingRoutines.h"
#include "foundation/Errors.h"

namespace tavelmir {

namespace {

// Cursor files are small; anything larger is not one.
constexpr std::streamoff kMaxCursorFileBytes = 16 << 20;

}  // namespace

void TCursorImage::LoadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw EAbort();
  // The file was opened at its end, so this position is its size; -1 means it could not be told.
  const std::streamoff size = file.tellg();
  if (size < 0 || size > kMaxCursorFileBytes) throw EAbort();
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  file.seekg(0);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) throw EAbort();
  LoadFromBytes(bytes);
}

void TCursorImage::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  try {
    const TCursorFileImage cursor = ReadCursorFile(bytes);
    Bitmap_ = DrawCursorOver(cursor, WhiteBackground ? kWhite : SystemColors().ButtonFace, kSystemCursorSize);
  } catch (const EError&) {
    throw EAbort();
  }
}

}  // namespace tavelmir
