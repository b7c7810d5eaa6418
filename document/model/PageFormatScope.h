#pragma once

// Page and section settings applied to a scope: the apply-to list of the
// page format and columns dialogs, the range a scope covers, the section
// breaks that must go in first so that the scope is whole sections, and the
// continuous breaks around it that become new-page breaks.
//
// Carrying the plan out (inserting the breaks, changing the settings, one
// undoable operation) is the edit entry's work, behind TPageFormatEditor
// (editing/formatting/PageScopeEdit.h installs it with the section workers);
// TNullPageFormatEditor stands in where they are not registered.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "document/model/PageParams.h"

namespace tavelmir {

class TDocument;

enum TPageFormatScope : int32_t {
  psWholeDocument = 0,
  psThisPointForward = 1,
  psSelectedText = 2,
  psThisSection = 3,
  psSelectedSections = 4,
};

// A remembered choice of 255: none was made yet.
inline constexpr int32_t kNoScopeChosen = 255;

struct TScopeItem {
  std::string Text;  // ScopeNames
  int32_t Kind = 0;
};

// Fills the apply-to list for the document's caret and selection; a choice
// not yet made, or "Whole document" where a narrower scope exists, becomes
// the first item's.
void FillPageFormatScopeList(const TDocument& document, std::vector<TScopeItem>& list, int32_t& choice);

// The range widened to whole runs of sections that share a page format:
// from the first paragraph of the run that holds the start, to the last
// paragraph of the run that holds the end. Offsets stay.
void GetSectionRunRange(TDocument& document, const TDocRange& range, TDocRange& result);

struct TScopePlan {
  int32_t Kind = psWholeDocument;
  // Where section breaks go, in the text as it is now, last first (so that
  // inserting one does not move the next); positions at a paragraph's length
  // are given as the next paragraph's start.
  std::vector<TCaretPos> Breaks;
  // The scope once the breaks are in.
  TDocRange Range;
  // Sections (indexes once the breaks are in) whose continuous break becomes
  // a new-page break; for page settings only.
  std::vector<int32_t> NewPageBreaks;
  bool SectionFormat = false;
  int32_t UndoName = 1;  // 45 for section settings
};

// Where a position goes once a section break is inserted at `at`: a break
// inside a paragraph splits it; one at a paragraph start leaves the text's
// paragraphs as they are.
TCaretPos PositionAfterBreak(const TCaretPos& position, const TCaretPos& at);

// The plan for applying settings to the scope; range (kinds 2 and 4) is the selection.
TScopePlan PlanPageFormatScope(TDocument& document, int32_t kind, bool sectionFormat);

// The sections around a range whose continuous break must become a new-page
// break when the range gets page settings of its own: the one before its
// first section, and its last section unless that is the document's last.
std::vector<int32_t> ContinuousBreaksAround(const TDocument& document, const TDocRange& range);

class TPageFormatEditor {
 public:
  virtual ~TPageFormatEditor() = default;
  // Carries the plan out as one undoable operation; false when nothing changed.
  virtual bool Apply(TDocument& document, const TScopePlan& plan, const TPageParams* page,
                     const TSectionParams* section) = 0;
};

// Until the edit entry applies page settings: changes nothing and says so.
class TNullPageFormatEditor : public TPageFormatEditor {
 public:
  bool Apply(TDocument&, const TScopePlan&, const TPageParams*, const TSectionParams*) override { return false; }
};

TPageFormatEditor& PageFormatEditor();
void SetPageFormatEditor(TPageFormatEditor* editor);

// Page parameters (or, with section parameters, those) applied to the scope.
bool ApplyPageParamsToScope(TDocument& document, int32_t kind, const TPageParams* page,
                            const TSectionParams* section);

}  // namespace tavelmir
