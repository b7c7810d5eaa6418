#pragma once

// Page or section settings applied to a scope (document/model/PageFormatScope.h)
// as one undoable edit of kind 0 (page settings) or 33 (section settings):
// the section breaks the scope needs, the settings, and the continuous breaks
// around it made new-page breaks, all in one operation, so one Undo takes it
// all back.

#include "document/model/EditChangeInfo.h"
#include "document/model/PageFormatScope.h"

namespace tavelmir {

class TDocument;
class TOperation;

// args.Byte1 of kinds 0 and 33: args.Record is a TPageScopeEdit.
inline constexpr uint8_t kScopeEditRecord = 1;

struct TPageScopeEdit {
  const TScopePlan* Plan = nullptr;
  const TPageParams* Page = nullptr;
  const TSectionParams* Section = nullptr;
};

// Carries the plan out inside an operation under way (the worker of kinds 0
// and 33 for a scope edit record).
void ApplyPageScopeEdit(TDocument& document, const TPageScopeEdit& edit, TEditChangeInfo& change,
                        TOperation& operation);

// Puts a section break (form feed, 0, 0 as plain text) in at a position and
// takes away the empty paragraph the insertion leaves.
void InsertSectionBreakAt(TDocument& document, const TCaretPos& at, TEditChangeInfo& change, TOperation& operation);

// The page format editor over the edit entry; the section workers install it.
TPageFormatEditor& EditPageFormatEditor();

}  // namespace tavelmir
