#pragma once

#include <cstdint>
#include <cstring>

namespace tavelmir {

// Kinds of the 8-byte records of a paragraph's run stream. Byte 0 of a record
// is 0, byte 1 its kind, byte 2 free (tab records: alignment and leader of the
// tab stop reached in the last layout), bytes 3-6 the value little-endian and
// byte 7 is 1, so the stream can be walked in both directions.
enum TRunKind : uint8_t {
  rkSlotLast = 21,      // 0-21: from here on, character-format slot N has the value
  rkSpecial = 22,       // an in-text code; the text holds the same code
  rkSectionBreak = 23,  // value: handle of the TSection whose parameters end here; text code 3
  rkPicture = 24,       // value: handle of the TDocObject; text code 8
  rkObject = 25,        // value: handle of the TDocOLEObject; text code 9
  rkFieldBegin = 26,    // value: handle of the TField
  rkFieldEnd = 27,      // the same TField
  // 28-255 do not belong in paragraph streams; walkers skip them.
};

inline constexpr int32_t kRunRecordSize = 8;

inline bool IsSlotKind(uint8_t kind) { return kind <= rkSlotLast; }
inline bool IsCharacterKind(uint8_t kind) { return kind >= rkSpecial && kind <= rkObject; }
inline bool IsFieldKind(uint8_t kind) { return kind == rkFieldBegin || kind == rkFieldEnd; }

// The end of the stretch of plain characters from i: the next zero byte (a
// record) or size. Plain text is most of a stream; memchr passes it many
// bytes at a time.
inline int32_t PlainStretchEnd(const uint8_t* data, int32_t i, int32_t size) {
  const void* zero = std::memchr(data + i, 0, static_cast<size_t>(size - i));
  return zero ? static_cast<int32_t>(static_cast<const uint8_t*>(zero) - data) : size;
}

// True for the byte values below 32 that may stand in paragraph text.
inline bool IsTextCode(uint8_t code) { return code >= 2 && code <= 15; }

// Codes after which a line may break (besides space and hyphen).
inline bool IsBreakAfterCode(uint8_t code) { return code == 7 || code == 12 || code == 13 || code == 14; }

// Codes that end the line they stand on.
inline bool IsLineEndingCode(uint8_t code) { return code >= 2 && code <= 6; }

}  // namespace tavelmir
