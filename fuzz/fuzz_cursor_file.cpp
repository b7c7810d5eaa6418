// Cursor and icon files (.cur, .ico, .ani) read as pictures.
#include <cstddef>
#include <cstdint>
#include <span>

#include "foundation/drawing/CursorFile.h"
#include "foundation/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const tavelmir::TCursorFileImage cursor = tavelmir::ReadCursorFile(std::span<const uint8_t>(data, size));
    tavelmir::DrawCursorOver(cursor, 0xFFFFFF, 32);
  } catch (const tavelmir::EError&) {
  }
  return 0;
}
