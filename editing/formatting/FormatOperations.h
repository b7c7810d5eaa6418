#pragma once

#include <cstdint>

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Flags of FormatText.
inline constexpr uint8_t kFormatClearSelection = 0x01;

// Character format over a range. An empty range takes the word around the
// caret (with formatting without a selection) or the mark of an empty
// paragraph; else the format only becomes the typing format.
void FormatText(TDocument& document, const TDocRange& range, const TCharFormat& format, uint8_t flags,
                TEditChangeInfo& change, TOperation& operation);

// Steps one character slot over a range: size steps of +-2000 walk the
// standard sizes, other steps above 2000 scale by (step - 2000) per cent;
// the spacing is rounded to 20 twips first; values are clamped.
int32_t StepAttributeValue(int slot, int32_t value, int32_t step);
int32_t ClampCharAttribute(int slot, int32_t value);
void StepCharAttribute(TDocument& document, const TDocRange& range, int slot, int32_t step, TEditChangeInfo& change,
                       TOperation& operation);

// Steps indents, the bullet or paragraph spacing (modes 0-7) per group of
// paragraphs of equal values; a section start begins a new group.
void StepIndentOrSpacing(TDocument& document, const TDocRange& range, int mode, int32_t step,
                         TEditChangeInfo& change, TOperation& operation);

// The character or paragraph format of each piece's style.
void ResetToStyleFormat(TDocument& document, const TDocRange& range, bool characters, TEditChangeInfo& change,
                        TOperation& operation);

// The messages of shrinking the page count.
inline constexpr const char* kOnlyOnePageMessage = "Cannot shrink page count. Document has only one page.";
inline constexpr const char* kCannotShrinkMessage = "Cannot shrink page count";

// Registers the workers of kinds 2, 4, 5, 6, 7, 8 and 9.
void RegisterFormatWorkers();

}  // namespace tavelmir
