#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/model/DocSwitches.h"
#include "document/model/EditChangeInfo.h"
#include "document/model/fields/Field.h"
#include "document/model/Section.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/Memory.h"

namespace tavelmir {

class TDocument;
class TField;
class TOperation;
class TSection;

// Flags of InsertFormattedText and InsertPlainText.
inline constexpr uint8_t kInsertHasOwnFormat = 0x01;  // the stream restores the format after it itself
inline constexpr uint8_t kInsertSelect = 0x02;        // select the inserted text afterwards
inline constexpr uint8_t kInsertBorrowObjects = 0x04; // the record does not own the stream's objects
inline constexpr uint8_t kInsertSmartSpacing = 0x20;  // the spaces at both ends made right (SmartSpacing.h)

// The one plain-text codec of insertions: records, the clipboard side and
// AutoCorrect all turn plain text into an insertion stream here. Pairs CR
// LF, LF CR and CR CR end one paragraph; LF LF ends two, so the blank lines
// of text from Linux programs survive. A form feed, 0 and a type byte make a
// section break copying Model (one new section per break, in Sections).
struct TEncodedText {
  TMemory Stream;
  int32_t Breaks = 0;  // paragraph and section breaks written
  std::vector<std::unique_ptr<TSection>> Sections;
  std::vector<std::unique_ptr<TField>> Fields;  // new fields whose marks the stream holds
};

void EncodePlainText(const uint8_t* text, int32_t length, const TCharFormat& typing, const TCharFormat& after,
                     TDocument* document, const TSection* model, TEncodedText& out);

// The text code a plain control character maps to; 0 when it is dropped.
uint8_t PlainControlCode(uint8_t c);
// The plain character a text code stands for; 0 for codes without one.
uint8_t PlainOfTextCode(uint8_t code);

// A readable dump of an insertion stream, for tests and tvdump: characters as
// they are, items as {code:value}, "|" a paragraph break, "[P]" a paragraph format.
std::string DumpInsertionStream(const TMemory& stream);
// True when the stream's items, breaks and formats are well formed.
bool ValidInsertionStream(const TMemory& stream);
// The paragraph and section breaks of a well-formed stream.
int32_t StreamBreakCount(const TMemory& stream);

// Inserts a stream at a position as one record filed into operation (run
// and freed when there is none); the field marks at the position are
// lifted before and restored after. Returns the end of the inserted text.
TDocPos InsertFormattedText(TDocument& document, TEncodedText& text, const TDocPos& position, TEditChangeInfo& change,
                            TOperation* operation, uint8_t flags, uint8_t textPart);
// Inserts a stream at a position ahead of the fields and bookmarks that
// begin there: their begin marks are lifted (with liftSwitch on) and put
// back behind the new text. Returns the end of the inserted text.
TDocPos InsertAheadOfFieldMarks(TDocument& document, TEncodedText& text, const TDocPos& position, TDocSwitch liftSwitch,
                                uint8_t textPart, TEditChangeInfo& change, TOperation& operation);
// Converts plain text with the typing format and inserts it.
TDocPos InsertPlainText(TDocument& document, const TMemory& text, const TDocPos& position, TEditChangeInfo& change,
                        TOperation* operation, uint8_t flags);

// The language and font variant for new text in font `font`: the current
// format's language, or the keyboard layout's when the format has none, the
// input language was switched, or either language is not of the Western
// code page; the font in that language's character set. Nothing changes
// while the typing language is kept.
void GetTypingLanguage(TDocument& document, int32_t font, int32_t& language, int32_t& fontOut);

// Registers the typing worker (kind 14: args.Stream the typed text,
// args.Byte1 the flags) and the object-insertion worker (kind 13:
// args.Stream an insertion stream whose objects the document holds,
// args.Int1 its paragraph breaks, args.Byte1 the flags).
void RegisterTypingWorkers();

}  // namespace tavelmir
