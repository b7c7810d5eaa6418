#pragma once

#include "document/model/EditChangeInfo.h"
#include "document/model/PageParams.h"
#include "foundation/FormatRecords.h"

namespace tavelmir {

class TDocument;
class TOperation;

// Page settings and then column and break settings (either may be nil) over
// the sections of a range, filed into an operation already under way: the
// page format editor puts its section breaks and these settings into one
// undoable edit.
void ApplySectionSettings(TDocument& document, const TDocRange& range, const TPageParams* page,
                          const TSectionParams* section, TEditChangeInfo& change, TOperation& operation);

// Registers the workers of kinds 0 (page settings: Range, Record a
// TPageParams) and 33 (section settings: Range, Record a TSectionParams),
// each also taking a scope edit (Byte1 kScopeEditRecord, Record a
// TPageScopeEdit, editing/PageScopeEdit.h), and installs the page format
// editor that runs scope edits through them.
void RegisterSectionWorkers();

}  // namespace tavelmir
