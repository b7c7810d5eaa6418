#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

// Entering and leaving header and footer editing, and Insert Page Numbers:
// the document operations behind commands 7200, 7350 and the page-number
// command.

namespace tavelmir {

class TDocument;
class TField;
struct TEditChangeInfo;
struct TPageNumbersRecord;
struct TEncodedText;
class TOperation;

// A return position whose paragraph is this is not given.
inline constexpr int32_t kNoReturnParagraph = static_cast<int32_t>(0x80000000u);

// Leaves header and footer editing when a header or footer is edited (the
// caret goes to `returnTo`, or where it was on entry when its paragraph is
// kNoReturnParagraph); otherwise enters it at `field` on page `page` (nil:
// the header of the caret's page), first creating, as one "Header and
// Footer" step, the references the first section lacks (headers styled
// Header, footers styled Footer).
void ToggleHeaderFooterMode(TDocument& document, TField* field, int32_t page, const TCaretPos& returnTo);
// The same, returning to where the caret was on entry.
void ToggleHeaderFooterMode(TDocument& document);

// While a header or footer is edited: edits the footer of its page instead
// of the header, or the header instead of the footer. Nothing otherwise.
void SwitchBetweenHeaderAndFooter(TDocument& document);

// Insert Page Numbers: asks the page-number dialog, refuses headers or
// footers holding more than a page number, enters header and footer
// editing and replaces the chosen headers or footers of every section by a
// PAGE field aligned as chosen, as one "Page Numbers" step (undone together
// with the references entering created).
void InsertPageNumbers(TDocument& document);
// The same with the choice made (the dialog's record).
void InsertPageNumbers(TDocument& document, const TPageNumbersRecord& choice);

// The refusal of Insert Page Numbers; %s is the key text of Insert Page
// Number (3570).
std::string NonEmptyHeadersMessage(const std::string& keyText);

// The stream of a new story: one empty paragraph enclosed by its marks.
void WriteNewStoryStream(const TField& story, TEncodedText& text);

// A new header or footer's stream (its marks and paragraphs) inserted in
// front of the header and footer texts, the stories there kept whole after it.
void InsertStoryInFront(TDocument& document, TEncodedText& text, TEditChangeInfo& change, TOperation& operation);

// The key text of a command for messages (the command manager's; empty
// when there is none).
std::string CommandKeyText(int32_t command);

// A step of InsertPageNumbers: a PAGE field at the start of a header or
// footer (nil: nothing), taking the look of its first character, and the
// story's paragraphs aligned (0 left, 1 centre, 2 right).
void InsertPageNumberFieldAt(TDocument& document, TField* field, uint8_t alignment, TEditChangeInfo& change,
                             TOperation& operation);

}  // namespace tavelmir
