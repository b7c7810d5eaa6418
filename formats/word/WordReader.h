#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/word/WordContent.h"
#include "formats/word/WordModifiers.h"
#include "platform/StructuredStorage.h"

// The MS Word reader: Word 6.0/95 and Word 97/2000/XP binary documents.

namespace tavelmir {

// A Word file that cannot be read: encrypted, damaged, or not Word at all.
class EWordFormatError : public EError {
 public:
  explicit EWordFormatError(const std::string& message) : EError(message) {}
};

// The "WordDocument" stream begins with wIdent 0xA5DC or 0xA5EC and an nFib above 100.
bool IsWordStorage(TStructuredStorage& storage);

// Reads the document into `content`. Raises EWordFormatError (or
// EStorageError) with a message for the user that names `displayName`.
void ReadMSWordDocument(TStructuredStorage& storage, const std::string& displayName, TWordContent& content);
// Opens the compound file first; a file that is not one is refused.
void ReadMSWordFile(const std::string& fileName, TWordContent& content);

// The index-th string of a stored string table (STTB) in UTF-8; empty when
// the table ends first.
std::string ReadSttbString(const std::vector<uint8_t>& table, int32_t index, bool isWord97);

// A PLC kept as stored: n + 1 positions, then n entries of dataSize bytes.
class TWordPlc {
 public:
  TWordPlc() = default;
  TWordPlc(const std::vector<uint8_t>* bytes, int32_t dataSize);
  int32_t Count() const { return count_; }
  // i in 0..Count(); 0 outside.
  int32_t Position(int32_t i) const;
  // The entry's data, or null outside.
  const uint8_t* Data(int32_t i) const;

 private:
  const std::vector<uint8_t>* bytes_ = nullptr;
  int32_t dataSize_ = 0;
  int32_t count_ = 0;
};

}  // namespace tavelmir
