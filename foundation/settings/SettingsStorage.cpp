/*
 * Supplies the do-nothing base storage and, on top of its virtual operations, the long string and
 * binary formats that derived storages inherit. Binary data becomes hex text, the text is cut into
 * numbered pieces, and reading reverses both steps. The long and binary routines open a section
 * themselves, so the caller must reopen its own section before going on with single values.
 */
#include "foundation/settings/SettingsStorage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/Errors.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

bool TSettingsStorage::SectionExists(const std::string&) { return false; }
void TSettingsStorage::OpenSection(const std::string&) {}
bool TSettingsStorage::ReadBool(const std::string&, bool defaultValue) { return defaultValue; }
int32_t TSettingsStorage::ReadInteger(const std::string&, int32_t, int32_t, int32_t defaultValue) {
  return defaultValue;
}
std::string TSettingsStorage::ReadString(const std::string&, const std::string& defaultValue) {
  return defaultValue;
}
void TSettingsStorage::WriteBool(const std::string&, bool) {}
void TSettingsStorage::WriteInteger(const std::string&, int32_t) {}
void TSettingsStorage::WriteString(const std::string&, const std::string&) {}

namespace {

// The cast keeps bytes from 128 up, such as parts of UTF-8 characters, from counting as negative
// and so as control codes.
bool IsBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

std::string TSettingsStorage::ReadLongString(const std::string& name, const std::string& defaultValue) {
  OpenSection(name);
  // The default of -1 tells an absent value from a stored count of 0, which gives an empty string
  // instead of the default.
  const int32_t count = ReadInteger("Count", -1, INT32_MAX, -1);
  if (count < 0) return defaultValue;
  std::string result;
  // A damaged "Count" may be huge; the pieces end at the first one missing.
  for (int32_t i = 0; i < count; ++i) {
    const std::string key = std::to_string(i);
    // A marker starting with a control character stands for an absent key, so that an empty piece
    // is not mistaken for the end. The length 8 covers the \x01 byte and the seven letters.
    static const std::string missing("\x01missing", 8);
    std::string piece = ReadString(key, missing);
    if (piece == missing) break;
    result += piece;
  }
  return result;
}

void TSettingsStorage::WriteLongString(const std::string& name, const std::string& value) {
  OpenSection(name);
  std::vector<std::string> pieces;
  for (size_t start = 0, length = value.size(); start < length;) {
    // A text of 1300 hex digits has no blanks to avoid, so it is cut into pieces of 512, 512 and
    // 276 bytes.
    size_t end = std::min(length, start + LongStringPieceSize);
    while (end < length && (IsBlankOrControl(value[end]) || IsBlankOrControl(value[end - 1]))) ++end;
    pieces.push_back(value.substr(start, end - start));
    start = end;
  }
  // "Count" comes first, so in an ini file its line precedes the pieces.
  WriteInteger("Count", static_cast<int32_t>(std::min<size_t>(pieces.size(), INT32_MAX)));
  // Higher-numbered pieces of a longer earlier value are not removed here; the new "Count" keeps
  // ReadLongString from reaching them.
  for (size_t i = 0; i < pieces.size(); ++i) WriteString(std::to_string(i), pieces[i]);
}

bool TSettingsStorage::ReadBinary(const std::string& name, TMemory& block) {
  const std::string text = ReadLongString(name, std::string());
  block.Clear();
  if (text.empty()) return false;
  // Five digits give two bytes, as the division drops the odd one.
  const size_t size = text.size() / 2;
  if (size > static_cast<size_t>(INT32_MAX)) throw EOutOfMemory();
  block.SetSize(static_cast<int64_t>(size));
  // Decoding may stop early, and the block keeps its full size, so the bytes not reached must read
  // as zero.
  std::fill(block.Data, block.Data + size, uint8_t{0});
  for (size_t i = 0; i < size; ++i) {
    const int high = HexDigitValue(text[2 * i]);
    if (high == kNotHexDigit) break;
    const int low = HexDigitValue(text[2 * i + 1]);
    // The pair "4f" gives 0x4F; in "4z" the bad second digit counts as 0, giving 0x40, and
    // decoding goes on.
    block.Data[i] = static_cast<uint8_t>((high << 4) | (low == kNotHexDigit ? 0 : low));
  }
  return true;
}

void TSettingsStorage::WriteBinary(const std::string& name, const void* data, int32_t size) {
  static constexpr char digits[] = "0123456789abcdef";
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<size_t>(size) * 2);
    for (int32_t i = 0; i < size; ++i) {
      // The high half of the byte goes first, matching the order in ReadBinary: 0x4F is written as
      // "4f".
      text[2 * i] = digits[bytes[i] >> 4];
      text[2 * i + 1] = digits[bytes[i] & 15];
    }
  }
  WriteLongString(name, text);
}

}  // namespace tavelmir
