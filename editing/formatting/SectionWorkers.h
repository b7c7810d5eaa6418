#pragma once

#include "document/model/EditChangeInfo.h"
#include "document/model/PageParams.h"
#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Page settings and then column and break settings (either may be nil) over
// the sections of a range, filed into an operation already under way: the
// page format editor puts its section breaks and these settings into one
// undoable edit.
void ApplySectionSettings(TDocument& document, const TDocRange& range, const TPageParams* page,
                          const TSectionParams* section, TEditChangeInfo& change, TOperation& operation);

struct TPageNumbering;

// The page numbering of the section whose header or footer is edited, else
// of the selected sections, else of the caret's section, as one record.
void FormatPageNumbers(TDocument& document, const TPageNumbering& numbering, TEditChangeInfo& change,
                       TOperation& operation);

// Registers the workers of kinds 0 (page settings: Range, Record a
// TPageParams), 33 (section settings: Range, Record a TSectionParams), 46
// (section break: Int1 the paragraph whose break ends the section, Byte1
// the break kind) and 49 (page numbers: Record a TPageNumbering); kinds 0
// and 33 also take a scope edit (Byte1 kScopeEditRecord, Record a
// TPageScopeEdit, editing/formatting/PageScopeEdit.h). Installs the page format editor
// that runs scope edits through them.
void RegisterSectionWorkers();

}  // namespace tavelmir
