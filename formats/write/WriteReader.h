#pragma once

#include <cstdint>
#include <string>

#include "formats/word/WordContent.h"
#include "foundation/Errors.h"

// The Windows Write reader (read only): text, paragraph and character
// properties, and metafile pictures. Running heads are dropped.

namespace tavelmir {

// A Write file that cannot be read; the message names the file.
class EWriteFormatError : public EError {
 public:
  explicit EWriteFormatError(const std::string& message) : EError(message) {}
};

// Reads the document from the file's bytes into `content` (format 3).
void ReadWriteDocument(const uint8_t* data, size_t size, const std::string& displayName, TWordContent& content);
void ReadWriteFile(const std::string& fileName, TWordContent& content);

}  // namespace tavelmir
