#pragma once

#include "document/model/EditChangeInfo.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TField;
class TOperation;

// Removes a field's two marks as one record; the text between them stays
// and the caret stays where it is.
void RemoveFieldObject(TDocument& document, TField& field, TEditChangeInfo& change, TOperation* operation);

// Removes a hyperlink and its look: the text keeps everything but the
// underline and colour, which become those of its paragraph's style. The
// selection is cleared.
void RemoveHyperlink(TDocument& document, TField& field, TEditChangeInfo& change, TOperation* operation);

// Lays a character format (kMixed slots left as they are) over a range as
// records filed into an operation: the character-format worker's routine.
using TTextFormatter = void (*)(TDocument& document, const TDocRange& range, const TCharFormat& format,
                                TEditChangeInfo& change, TOperation* operation);
// The character-format worker installs its routine here; until then (or
// with nullptr) a removed hyperlink's text keeps its look.
void SetTextFormatter(TTextFormatter formatter);

}  // namespace tavelmir
