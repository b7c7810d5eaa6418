/*
 * Recognises RTF, encrypted and Write documents from their first bytes and the total file size.
 * DetectProbeFormat tries the formats in turn through CheckProbeFormat, which hands each to its
 * own test. The tests check the probe length before they read, so a short probe gives false.
 */
#include "formats/files/DocumentFormats.h"

#include <cstring>

#include "formats/encryption/EncryptionManager.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadContext.h"
#include "foundation/Memory.h"

namespace tavelmir {

namespace {

bool IsWhite(uint8_t b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '\f' || b == '\v'; }
uint8_t Lower(uint8_t b) { return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b + 32) : b; }

}  // namespace

// For EF BB BF 0D 0A followed by "{\rtf" the answer is 5. A probe of nothing but white space gives
// count.
int32_t RtfLeadLength(const uint8_t* probe, int32_t count) {
  int32_t i = 0;
  if (count >= 3 && probe[0] == 0xEF && probe[1] == 0xBB && probe[2] == 0xBF) i = 3;
  while (i < count && IsWhite(probe[i])) ++i;
  return i;
}

bool IsRtfStart(const uint8_t* probe, int32_t count, int64_t totalSize) {
  const int32_t lead = RtfLeadLength(probe, count);
  // Six bytes of RTF at least, after what precedes it.
  if (totalSize - lead < 6 || count - lead < 5) return false;
  const uint8_t* p = probe + lead;
  return p[0] == '{' && p[1] == '\\' && Lower(p[2]) == 'r' && Lower(p[3]) == 't' && Lower(p[4]) == 'f';
}

// The size must exceed header and check block together; a file of exactly that size counts as cut.
bool IsEncryptedStart(const uint8_t* probe, int32_t count, int64_t totalSize) {
  return totalSize > kEncryptedHeaderSize + kEncryptedCheckBlockSize && HasEncryptedSignature(probe, count);
}

bool HasEncryptedSignature(const uint8_t* probe, int32_t count) {
  return count >= kEncryptedSignatureLength && std::memcmp(probe, kEncryptedSignature, kEncryptedSignatureLength) == 0;
}

bool IsCutEncryptedStart(const uint8_t* probe, int32_t count, int64_t totalSize) {
  return HasEncryptedSignature(probe, count) && !IsEncryptedStart(probe, count, totalSize);
}

// The last field read is the word at offset 96, hence the 98 bytes. With 3 pages counted, 300
// bytes pass because they are fewer than 3 * 128 = 384, while 400 bytes fail: they are neither a
// multiple of 128 nor short of 384.
bool IsWriteStart(const uint8_t* probe, int32_t count, int64_t totalSize) {
  if (totalSize <= 0 || count < 98) return false;
  const uint16_t ident = ReadWordLE(probe);
  if ((ident != 0xBE31 && ident != 0xBE32) || ReadWordLE(probe + 4) != 0xAB00) return false;
  // Word for DOS leaves the page count 0; its text end must then lie in the file.
  const int64_t pages = ReadWordLE(probe + 96);
  // Read as unsigned, so that a value with its top bit set becomes a large text end, which the
  // size test refuses, and not a negative one.
  const int64_t textEnd = static_cast<uint32_t>(ReadIntegerLE(probe + 14));
  if (pages == 0 && (textEnd < 128 || textEnd > totalSize)) return false;
  // Whole pages, unless the file is shorter than the pages it counts (cut short).
  return totalSize % 128 == 0 || totalSize < pages * 128;
}

bool CheckProbeFormat(int32_t format, const uint8_t* probe, int32_t count, int64_t totalSize) {
  switch (format) {
    case dfRtf: return IsRtfStart(probe, count, totalSize);
    case dfEncrypted: return IsEncryptedStart(probe, count, totalSize);
    case dfWrite: return IsWriteStart(probe, count, totalSize);
    case dfWord6:
    case dfWord97: return false;
    default: return true;
  }
}

int32_t DetectProbeFormat(const uint8_t* probe, int32_t count, int64_t totalSize) {
  for (int32_t format : {dfRtf, dfEncrypted, dfWrite})
    if (CheckProbeFormat(format, probe, count, totalSize)) return format;
  return kNoFormat;
}

}  // namespace tavelmir
