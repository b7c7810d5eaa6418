/*
 * Converts text buffers in place between the DOS and ANSI code pages, one table lookup per byte.
 * Each direction has its own 256-entry map, built on the first conversion that needs it and kept
 * afterwards.
 */
#include "formats/text/PlainTextCodePage.h"

#include <array>

#include "formats/files/FormatTable.h"
#include "platform/CodePages.h"

namespace tavelmir {

namespace {

using TByteMap = std::array<uint8_t, 256>;

// Goes through Unicode: a byte from 0x80 up is decoded with the source table, then encoded with
// the target's. Bytes below 0x80 map to themselves.
TByteMap BuildMap(int32_t from, int32_t to) {
  const TCodePageTable& source = CodePageTableOrDefault(from);
  const TCodePageTable& target = CodePageTableOrDefault(to);
  TByteMap map{};
  for (int b = 0; b < 256; ++b) {
    const uint8_t byte = static_cast<uint8_t>(b);
    // Control bytes keep their meaning (the OEM tables read them as glyphs).
    map[b] = b < 0x80 ? byte : target.FromUnicodeOr(source.ToUnicode(byte), '?');
  }
  return map;
}

const TByteMap& DosToAnsi() {
  static const TByteMap map = BuildMap(kDosTextCodePage, kAnsiCodePage);
  return map;
}

const TByteMap& AnsiToDos() {
  static const TByteMap map = BuildMap(kAnsiCodePage, kDosTextCodePage);
  return map;
}

void Convert(const TByteMap& map, uint8_t* bytes, int32_t count) {
  for (int32_t i = 0; i < count; ++i) bytes[i] = map[bytes[i]];
}

}  // namespace

void ConvertDosToAnsi(uint8_t* bytes, int32_t count) { Convert(DosToAnsi(), bytes, count); }
void ConvertAnsiToDos(uint8_t* bytes, int32_t count) { Convert(AnsiToDos(), bytes, count); }

}  // namespace tavelmir
