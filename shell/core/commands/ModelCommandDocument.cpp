/*
 * Answers the command manager's questions about one document by reading the model at each call, so
 * no answer here can go stale. Formats come from the typing format or from what the selection has
 * in common. Questions that do not apply get a fixed answer, such as an unset slot, -1 or false,
 * so that callers need not test first.
 */
#include "shell/core/commands/ModelCommandDocument.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "editing/OperationManager.h"
#include "platform/Drives.h"

namespace tavelmir {

bool TModelCommandDocument::HasSelection() const { return document_.HasSelection(); }

bool TModelCommandDocument::CanUndo() const {
  // A document may have no operation manager; then there is nothing to undo, and likewise nothing
  // to redo below.
  TOperationManager* operations = OperationManagerOf(document_);
  return operations && operations->CanUndo();
}

bool TModelCommandDocument::CanRedo() const {
  TOperationManager* operations = OperationManagerOf(document_);
  return operations && operations->CanRedo();
}

bool TModelCommandDocument::NeedsSaving() const {
  // A file on a removable drive may have been changed or taken away meanwhile.
  return document_.IsModified() || document_.FileName.empty() || document_.Switch(TDocSwitch::Untitled) ||
         (!document_.FileName.empty() && DriveInfo().IsOnRemovableDrive(document_.FileName));
}

int32_t TModelCommandDocument::CharFormatSlot(int slot) const {
  if (slot < 0 || slot >= kCharSlotCount) return FormatSlotUnset;
  // Without a selection the answer is the format the next typed character would get, which can
  // differ from that of the text around the caret.
  if (!document_.HasSelection()) return document_.TypingFormat[slot];
  TCharFormat format;
  document_.GetCommonCharFormat(document_.Selection, format, false);
  return format[slot];
}

int32_t TModelCommandDocument::ParFormatSlot(int slot) const {
  if (slot < 0 || slot >= kParSlotCount) return FormatSlotUnset;
  TDocRange range;
  // Paragraph formats have no typing counterpart, so the paragraphs of the selection are asked for
  // even when nothing is selected.
  document_.GetSelectedParagraphs(range);
  TParFormat format;
  document_.GetCommonParFormat(range, format, false);
  return format[slot];
}

int TModelCommandDocument::SectionBreakAtCaret() const {
  const int32_t p = document_.Caret.Paragraph;
  if (p < 0 || p >= document_.ParagraphCount()) return -1;
  const TParagraph& paragraph = document_.Paragraph(p);
  // At the paragraph's end the caret stands after its last character.
  int32_t offset = std::min(document_.Caret.Offset, paragraph.TextLength() - 1);
  // In a paragraph of 5 characters, caret offset 5 was reduced to 4, the last character. An empty
  // paragraph gives -1 and so has no break.
  if (offset < 0 || paragraph.TextAt(offset) != tcSectionBreak) return -1;
  return document_.GetSectionOfParagraph(p).Params.BreakKind;
}

}  // namespace tavelmir

namespace tavelmir {

bool TModelCommandDocument::IsInPreview() const { return document_.PrintPreview; }
bool TModelCommandDocument::IsEditingHeaderFooter() const { return document_.HeaderFooterField() != nullptr; }
bool TModelCommandDocument::IsInFirstSection() const {
  if (!IsEditingHeaderFooter()) return true;
  const int32_t page = document_.HeaderFooterPage;
  // Counts as the first section when the page is unknown or out of range. The sections are
  // compared by address, so this relies on both calls returning references to the document's own
  // section objects.
  return page < 0 || page >= document_.PageCount() || &document_.GetSectionOfPage(page) == &document_.Section(0);
}
bool TModelCommandDocument::HidesMainText() const { return document_.Switch(TDocSwitch::MainTextHidden); }
bool TModelCommandDocument::ShowsSpecialSymbols() const { return document_.Switch(TDocSwitch::ShowMarks); }
int TModelCommandDocument::ZoomFitMode() const { return document_.FitMode; }
bool TModelCommandDocument::HyphenatesAutomatically() const { return document_.Hyphenation.Automatic != 0; }

}  // namespace tavelmir
