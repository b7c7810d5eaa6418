#pragma once

#include <cstdint>

namespace tavelmir {

class TDocument;
class TLoadContext;

// Reads plain text (formats 5, 6 and unknown numbers) into paragraphs: CR LF,
// a lone CR and every LF end a line, so the blank lines of a Unix file stay;
// control bytes with an in-text meaning (tab, form feed, ...) become their
// codes, other bytes below 32 are dropped. The last line is left open for the
// loader to close. The line ends met are recorded for the writer.
bool ReadText(TLoadContext& context);

// How the lines of a text document end in its file; a new document writes CR LF.
enum class TLineEnds : uint8_t { CrLf = 0, Lf = 1, Cr = 2 };
TLineEnds DocumentLineEnds(const TDocument& document);
void SetDocumentLineEnds(const TDocument& document, TLineEnds ends);

}  // namespace tavelmir
