#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/model/EditChangeInfo.h"

// Special insertions: a symbol in a given font (kind 48), the page-number
// format of sections (kind 49) and an envelope section at the caret (kind 50).

namespace tavelmir {

class TDocument;
class TOperation;
struct TEnvelopeOptions;
struct TPageNumbering;

inline constexpr int32_t kBuiltInEnvelopeAddress = 36;
inline constexpr int32_t kBuiltInEnvelopeReturn = 37;

// Types the character at the caret in the font of that name and character
// set; a Symbol-set character becomes the result of a SYMBOL field.
void InsertSymbol(TDocument& document, int32_t character, const std::string& fontName, int32_t charset,
                  TEditChangeInfo& change, TOperation& operation);

// An envelope section at the caret: the envelope's page, six empty headers
// and footers of its own, the two address styles and the address blocks
// placed as the options say. Line ends in the addresses are CR, LF or CR LF.
void CreateEnvelope(TDocument& document, const std::string& address, const std::string& returnAddress, bool reuse,
                    const TEnvelopeOptions& options, TEditChangeInfo& change, TOperation& operation);

// The document holding the two address styles: `addressFonts` (RTF) when it
// loads and defines both, else the built-in template, whose text then
// replaces `addressFonts`. Throws when neither can be read.
std::unique_ptr<TDocument> LoadAddressFonts(std::string& addressFonts);

// Pages from the last one back (not the first) on which a line belongs to
// an envelope address or return paragraph; 0 for a one-page document.
int32_t CountTrailingEnvelopePages(TDocument& document);

// Kinds 48 (Int1 character, Text1 font, Int2 character set), 49 (Record: a
// TPageNumbering) and 50 (Text1 address, Text2 return address, Byte1 reuse).
void RegisterSpecialInsertionWorkers();

}  // namespace tavelmir
