/*
 * Reads a cursor file or its bytes and keeps it as a drawn picture. Both ways in end in
 * LoadFromBytes, and EFileError from reading or EError from decoding is turned into EAbort.
 */
#include "foundation/drawing/CursorImage.h"

#include <string>
#include <vector>

#include "foundation/drawing/CursorFile.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/Errors.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Cursor files are small; anything larger is not one.
constexpr int64_t kMaxCursorFileBytes = 16 << 20;

}  // namespace

void TCursorImage::LoadFromFile(const std::string& path) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(path, kMaxCursorFileBytes);
  } catch (const EFileError&) {
    throw EAbort();
  }
  LoadFromBytes(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

void TCursorImage::LoadFromBytes(std::span<const std::uint8_t> bytes) {
  try {
    const TCursorFileImage cursor = ReadCursorFile(bytes);
    // Assigned only after reading and drawing have succeeded, so a failed load leaves the previous
    // picture in place.
    Bitmap_ = DrawCursorOver(cursor, WhiteBackground ? kWhite : SystemColors().ButtonFace, kSystemCursorSize);
  } catch (const EError&) {
    throw EAbort();
  }
}

}  // namespace tavelmir
