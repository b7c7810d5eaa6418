#pragma once

#include <cstdint>

namespace tavelmir {

// Format tests on the first bytes of a document (the probe fill) and its
// total size. The MS Word test needs the file itself and is the Word
// reader's (TDocumentReaders::IsWordStorageFile).

// Bytes to skip before an RTF file's "{\rtf": a UTF-8 byte-order mark and
// white space, which some programs write in front of it.
int32_t RtfLeadLength(const uint8_t* probe, int32_t count);
bool IsRtfStart(const uint8_t* probe, int32_t count, int64_t totalSize);
bool IsEncryptedStart(const uint8_t* probe, int32_t count, int64_t totalSize);
bool HasEncryptedSignature(const uint8_t* probe, int32_t count);
// The encrypted signature on a file too short for its header and check
// block: a damaged (cut) encrypted document, never text.
bool IsCutEncryptedStart(const uint8_t* probe, int32_t count, int64_t totalSize);
bool IsWriteStart(const uint8_t* probe, int32_t count, int64_t totalSize);

// The formats the probe alone can decide: RTF, encrypted, Write; true for
// text formats and unknown numbers; false for MS Word (ask the Word test).
bool CheckProbeFormat(int32_t format, const uint8_t* probe, int32_t count, int64_t totalSize);

// What the probe alone detects, in the order RTF, encrypted, Write; -1 when
// none fits (then the Word test, then ANSI text).
int32_t DetectProbeFormat(const uint8_t* probe, int32_t count, int64_t totalSize);

}  // namespace tavelmir
