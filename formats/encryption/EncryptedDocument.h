#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "formats/encryption/Pc1Cipher.h"

// The encrypted document format: a 42-byte header (signature and the two
// file keys enciphered under the password key), the document as RTF
// enciphered with the file keys, and a 16-byte check block that lets a load
// tell the right password from a wrong one (or a damaged file) before
// anything is read. The loader and the saver reach it through their cipher
// hooks (TDocumentReaders::CreateDecipherer, TDocumentWriters::CreateEncipherer).

namespace tavelmir {

class TLoadContext;
class TLoadSaveUi;
class TReadFilter;
class TSaveContext;
class TWriteFilter;

inline constexpr int32_t kVerifyBlockSize = 16384;

// Reads up to `count` bytes at `offset`; fewer only at the end. May raise EFileError.
using TReadAtFunction = std::function<int32_t(int64_t offset, void* dest, int32_t count)>;

// VerifyEncryptedFile: deciphers the whole file with the password (in its
// in-memory, enciphered form) and compares the check block. A read error
// asks Retry/Cancel; Cancel fails the check. Progress "CRC check ...".
bool VerifyEncryptedFile(const TReadAtFunction& read, int64_t size, const std::string& name,
                         const std::string& encipheredPassword, TLoadSaveUi& ui,
                         int32_t blockSize = kVerifyBlockSize);
// The same over a file by name.
bool VerifyEncryptedFile(const std::string& path, const std::string& encipheredPassword, TLoadSaveUi& ui);

// Deciphers the 16 raw bytes of a check block as the continuation of
// `stream` (keyed and run over the body) and compares them with the digest
// of the body's accumulator.
bool CompareCheckBlock(TCipherState& stream, uint8_t* raw);

// The hooks the loader and the saver call.
std::unique_ptr<TReadFilter> CreateDecipherer(TLoadContext& context);
std::unique_ptr<TWriteFilter> CreateEncipherer(TSaveContext& context);
// The header of a file being saved (keys the context's encipherer) and,
// after the body, its check block; the RTF writer writes both.
std::string EncryptedDocumentHeader(TSaveContext& context);
std::string EncryptedDocumentCheckBlock(TSaveContext& context);

// A file whose password verifies but whose check block does not: "... is
// damaged ... Open what can be read?"
std::string DamagedEncryptedMessage(const std::string& fileName);

// "CRC check failed. The "%s" file might be corrupted...."
std::string CrcCheckFailedMessage(const std::string& fileName);

}  // namespace tavelmir
