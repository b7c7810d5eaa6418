/*
 * Carries a scope plan out as document edits. The editor object packs the plan and its settings
 * into one TPageScopeEdit and sends it through ExecuteEdit; the section workers pass it back to
 * ApplyPageScopeEdit inside an operation. There the planned section breaks go in first, so that
 * the settings that follow find the scope in sections of its own, and the breaks around the scope
 * are adjusted last. The steps share one operation, and each step's change info is merged into the
 * caller's.
 */
#include "editing/formatting/PageScopeEdit.h"

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/formatting/SectionWorkers.h"
#include "editing/TextDeletion.h"
#include "editing/TextInsertion.h"
#include "foundation/Memory.h"

namespace tavelmir {

namespace {

class TEditPageFormatEditor : public TPageFormatEditor {
 public:
  bool Apply(TDocument& document, const TScopePlan& plan, const TPageParams* page,
             const TSectionParams* section) override {
    if (page == nullptr && section == nullptr) return false;
    // With SectionFormat set the page settings are dropped, which also makes ApplyPageScopeEdit
    // leave the continuous breaks around the scope as they are.
    const TPageScopeEdit edit{&plan, plan.SectionFormat ? nullptr : page, section};
    TEditArgs args;
    args.Range = plan.Range;
    // Record points at the local above, so it is good only while this call runs.
    args.Record = &edit;
    // Without this mark the worker would read the record as plain TPageParams or TSectionParams.
    args.Byte1 = kScopeEditRecord;
    ExecuteEdit(document, plan.SectionFormat ? eoFormatSections : eoChangePageSettings, args);
    return document.Switch(TDocSwitch::EditRecorded);
  }
};

TEditPageFormatEditor gEditor;

}  // namespace

TPageFormatEditor& EditPageFormatEditor() { return gEditor; }

void InsertSectionBreakAt(TDocument& d, const TCaretPos& at, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  change.SetCaret(d.Caret, d.Caret.LineHint);
  const int32_t length = d.Paragraph(at.Paragraph).TextLength();
  const bool atStart = at.Offset == 0;
  // TextLength counts the closing mark: a paragraph of three letters has length 4, and offset 3 is
  // on its mark. In an empty paragraph offset 0 is both start and mark, and the start case below
  // wins.
  const bool onMark = at.Offset >= length - 1;
  TMemory text;
  static constexpr uint8_t kBreak[] = {12, 0, 0};
  text.AppendBytes(kBreak, 3);
  TEditChangeInfo step;
  {
    // The block ends the guard right after the insertion, before the deletions below.
    TSwitchPushesGuard keep(d);
    keep.On(TDocSwitch::KeepTypingLanguage);
    d.UpdateTypingFormat(at, 0);
    InsertPlainText(d, text, MakeDocPos(at.Paragraph, at.Offset), step, &operation, 0);
  }
  MergeChangeInfo(d, change, step);
  if (atStart) {
    // The break stands alone before the paragraph: it takes the place of the
    // mark of the paragraph before, unless that one ends a section already.
    const int32_t before = at.Paragraph - 1;
    if (before >= 0 && !d.Paragraph(before).EndsWithSectionBreak()) {
      const int32_t mark = d.Paragraph(before).TextLength() - 1;
      // Removes one character, the mark before: with a TextLength of 6 the range runs from offset
      // 5 to the start of the next paragraph. The text before is then closed by the break itself.
      DeleteRange(d, MakeDocPos(before, mark), MakeDocPos(before + 1, 0), step, &operation, 0);
      MergeChangeInfo(d, change, step);
    }
  } else if (onMark) {
    // The paragraph's own mark is left alone after the break.
    const int32_t empty = at.Paragraph + 1;
    const TParagraph& left = d.Paragraph(empty);
    // A length of 1 means nothing but a mark. The paragraph must also have a successor in the main
    // text, because the deletion ends at the start of the next one.
    if (left.TextLength() == 1 && !left.EndsWithSectionBreak() && empty < d.GetPartEnd(tpMain)) {
      DeleteRange(d, MakeDocPos(empty, 0), MakeDocPos(empty + 1, 0), step, &operation, 0);
      MergeChangeInfo(d, change, step);
    }
  }
  // The inserted break splits a section, so the section bounds are renewed before later steps look
  // sections up by paragraph.
  d.UpdateSectionBounds();
}

void ApplyPageScopeEdit(TDocument& d, const TPageScopeEdit& edit, TEditChangeInfo& change, TOperation& operation) {
  change = TEditChangeInfo{};
  change.SetCaret(d.Caret, d.Caret.LineHint);
  if (edit.Plan == nullptr || (edit.Page == nullptr && edit.Section == nullptr)) return;
  const TScopePlan& plan = *edit.Plan;
  if (plan.Kind == psSelectedText) d.CancelSelection();
  TEditChangeInfo step;
  // Last first: a break put in never moves the next one's position.
  for (const TCaretPos& at : plan.Breaks) {
    InsertSectionBreakAt(d, at, step, operation);
    MergeChangeInfo(d, change, step);
  }
  d.SetSwitch(TDocSwitch::KeepTypingFormat, false);
  ApplySectionSettings(d, plan.Range, edit.Page, edit.Section, step, operation);
  MergeChangeInfo(d, change, step);
  if (edit.Page != nullptr) {
    // The scope's own page format starts and ends on a page of its own.
    for (const int32_t s : ContinuousBreaksAround(d, plan.Range)) {
      d.ChangeSectionBreak(d.Section(s).LastParagraph, bkNextPage, step, &operation);
      MergeChangeInfo(d, change, step);
    }
  }
  // When the scope was cut out of the text, the caret is reported at its start; otherwise the
  // merged steps decide.
  if (plan.Kind == psSelectedText || (plan.Kind == psThisPointForward && !plan.Breaks.empty())) {
    change.SetCaret(plan.Range.Start, 0);
    change.SelStartParagraph = kMixed;
  }
}

}  // namespace tavelmir
