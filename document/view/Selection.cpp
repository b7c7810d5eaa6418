/*
 * Keeps the document's selection and answers questions about text ranges. SetSelection is the
 * centre: it clamps and orders the two ends, stores them, repaints what changed and brings the
 * current paragraph and typing formats up to date. SelectAll and CancelSelection go through it,
 * and repainting runs from RepaintSelectionChange to RepaintRange, which passes visible lines to
 * the view layout. The remaining methods test ranges, give the bounds of the text parts and step
 * positions by one character.
 */
#include <algorithm>

#include "document/model/Document.h"
#include "document/model/RunRecords.h"
#include "foundation/text/CharacterTables.h"

namespace tavelmir {

namespace {

constexpr int32_t kEndLineHint = static_cast<int32_t>(0x80000000u);

bool IsObjectCode(uint8_t c) { return c == tcPicture || c == tcObject; }

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool RectsOverlap(const TRect& a, const TRect& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

}  // namespace

// The range is half open: the position at Start is inside and the one at End is outside.
bool TDocument::IsInSelection(const TCaretPos& position) const {
  return HasSelection() && CompareDocPos(Selection.Start, position) <= 0 && CompareDocPos(position, Selection.End) < 0;
}

void TDocument::SetSelection(int32_t anchorParagraph, int32_t anchorOffset, int32_t activeParagraph,
                             int32_t activeOffset, uint8_t flags) {
  // std::clamp needs its upper bound not to be below the lower one, so the document must hold at
  // least one paragraph.
  auto clampParagraph = [this](int32_t p) { return std::clamp(p, 0, ParagraphCount() - 1); };
  anchorParagraph = clampParagraph(anchorParagraph);
  activeParagraph = clampParagraph(activeParagraph);
  // An offset may equal the text length, which stands behind the paragraph mark and so includes
  // the mark in the selection.
  anchorOffset = std::clamp(anchorOffset, 0, Paragraph(anchorParagraph).TextLength());
  activeOffset = std::clamp(activeOffset, 0, Paragraph(activeParagraph).TextLength());

  // The anchor survives if it matches either end, so a caller may pass the ends in either order
  // without losing the point the selection grows from.
  const bool anchorKept = (SelectionAnchor.Paragraph == anchorParagraph && SelectionAnchor.Offset == anchorOffset) ||
                          (SelectionAnchor.Paragraph == activeParagraph && SelectionAnchor.Offset == activeOffset);
  if (!HasSelection() || !anchorKept) {
    SelectionAnchor = TCaretPos{};
    SelectionAnchor.Paragraph = anchorParagraph;
    SelectionAnchor.Offset = anchorOffset;
  }

  TCaretPos start, end;
  start.Paragraph = anchorParagraph;
  start.Offset = anchorOffset;
  end.Paragraph = activeParagraph;
  end.Offset = activeOffset;
  if (CompareDocPos(end, start) < 0) std::swap(start, end);

  // Flag 2 treats the old selection as empty, so the formats below are gathered afresh from the
  // whole new range.
  const TDocRange old = (flags & 2) != 0 ? TDocRange{} : Selection;
  start.LineHint = TCaretPos::kLaterLine;
  end.LineHint = kEndLineHint;
  const int32_t lastMain = GetPartEnd(tpMain);
  // A start behind the mark becomes the start of the next paragraph, and an end at offset 0
  // becomes the end of the previous one. Selecting from behind the mark of paragraph 2 to offset 0
  // of paragraph 4 thus covers exactly paragraph 3. The start does not move out of the main text's
  // last paragraph.
  if (start.Offset >= Paragraph(start.Paragraph).TextLength() && start.Paragraph != lastMain &&
      start.Paragraph + 1 < ParagraphCount()) {
    ++start.Paragraph;
    start.Offset = 0;
  }
  if (end.Offset == 0 && end.Paragraph > 0) {
    --end.Paragraph;
    end.Offset = Paragraph(end.Paragraph).TextLength();
  }
  // For an empty range at a paragraph boundary the two adjustments can cross: with both ends at
  // offset 0 of paragraph 2, the end moves back into paragraph 1. Collapsing onto the start keeps
  // the range from being reversed.
  if (CompareDocPos(end, start) < 0) {
    end = start;
    end.LineHint = kEndLineHint;
  }
  // The new range must be stored before the repainting and format steps, since they read
  // Selection.
  Selection.Start = start;
  Selection.End = end;
  const bool hasNew = HasSelection();
  const bool hadOld = !IsRangeEmpty(old);

  if (!Switch(TDocSwitch::SelectionQuiet)) {
    // A selected object shows a frame; a selection that grows over it must
    // paint it again whole, so that the frame goes.
    if (hadOld && hasNew && IsSingleObjectRange(old) && IsPosInRange(old.Start, Selection))
      RepaintSelectionChange(TDocRange{});
    else
      RepaintSelectionChange(old);
  }

  if (hasNew) {
    const bool startChanged = !hadOld || !SamePos(old.Start, start);
    const bool endChanged = !hadOld || !SamePos(old.End, end);
    TDocRange part;
    // With nothing to build on, or with both ends moved, the formats are gathered from the whole
    // selection. If neither end moved, they stay as they are.
    if (!hadOld || (startChanged && endChanged)) {
      GetCommonParFormat(Selection, CurrentParFormat, false);
      GetCommonCharFormat(Selection, TypingFormat, false);
    } else if (startChanged) {
      // When the selection grows at one end, the formats already describe the old part, so the
      // added piece alone is examined.
      if (CompareDocPos(start, old.Start) < 0) {
        part.Start = start;
        part.End = old.Start;
        GetCommonParFormat(part, CurrentParFormat, true);
        GetCommonCharFormat(part, TypingFormat, true);
      } else {
        // When the selection shrinks, a difference may have gone with the piece given up, so the
        // paragraph format is gathered again. The character format is gathered again just when
        // that piece, taken one character past the new edge, differs from it.
        GetCommonParFormat(Selection, CurrentParFormat, false);
        part.Start = old.Start;
        part.End = start;
        NextCharPos(part.End);
        if (RangeFormatDiffers(part, TypingFormat)) GetCommonCharFormat(Selection, TypingFormat, false);
      }
    } else if (endChanged) {
      if (CompareDocPos(end, old.End) > 0) {
        part.Start = old.End;
        part.End = end;
        GetCommonParFormat(part, CurrentParFormat, true);
        GetCommonCharFormat(part, TypingFormat, true);
      } else {
        GetCommonParFormat(Selection, CurrentParFormat, false);
        part.Start = end;
        PrevCharPos(part.Start);
        part.End = old.End;
        if (RangeFormatDiffers(part, TypingFormat)) GetCommonCharFormat(Selection, TypingFormat, false);
      }
    }
  } else {
    // Without a selection the formats are those at the caret, unless the switch asks to keep the
    // typing format.
    const int32_t p = std::clamp(Caret.Paragraph, 0, ParagraphCount() - 1);
    CurrentParFormat = Paragraph(p).Format;
    if (!Switch(TDocSwitch::KeepTypingFormat)) GetCharFormat(p, Caret.Offset, TypingFormat);
  }

  // Flag 1 suppresses this request, as when MoveCaret drops a selection just before moving the
  // caret.
  if ((flags & 1) == 0) host_.RequestInterfaceUpdate();
}

void TDocument::SelectAll() {
  TDocRange range;
  GetCurrentTextRange(range);
  SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset);
}

void TDocument::CancelSelection(uint8_t flags) {
  // Equal ends at the document start give an empty range, so SetSelection repaints the old
  // selection and falls back to the formats at the caret. The caret itself stays where it is.
  if (HasSelection()) SetSelection(0, 0, 0, 0, flags);
}

bool TDocument::IsSingleObjectRange(const TDocRange& range) const {
  if (range.Start.Paragraph != range.End.Paragraph || range.End.Offset - range.Start.Offset != 1) return false;
  if (range.Start.Paragraph < 0 || range.Start.Paragraph >= ParagraphCount()) return false;
  const TParagraph& par = Paragraph(range.Start.Paragraph);
  return range.Start.Offset >= 0 && range.Start.Offset < par.TextLength() && IsObjectCode(par.TextAt(range.Start.Offset));
}

TDocObject* TDocument::GetObjectAt(const TCaretPos& position) const {
  if (position.Paragraph < 0 || position.Paragraph >= ParagraphCount()) return nullptr;
  return Paragraph(position.Paragraph).GetObjectAt(position.Offset);
}

bool TDocument::RangeCrossesField(const TDocRange& range) const {
  for (int32_t i = FieldCount() - 1; i >= 0; --i) {
    const TDocRange& f = Field(i).Range;
    if (f.Start.Paragraph == f.End.Paragraph) continue;
    // The comparisons are strict, so a field that merely touches the range still counts as meeting
    // it.
    if (CompareDocPos(f.End, range.Start) < 0 || CompareDocPos(range.End, f.Start) < 0) continue;
    // A field that begins in an earlier paragraph and ends in a later one encloses the range and
    // is not crossed. A field over paragraphs 2 to 6 is passed over for a range in 3 to 5 but
    // counts for one in 2 to 4.
    if (f.Start.Paragraph < range.Start.Paragraph && f.End.Paragraph > range.End.Paragraph) continue;
    return true;
  }
  return false;
}

bool TDocument::IsWholeWordRange(const TDocRange& range) const {
  if (IsRangeEmpty(range)) return false;
  const TCharSet& separators = CharacterTables().WordSeparatorChars;
  // A word edge is a paragraph edge or a place with a separator on either side. In "ab cd", with
  // the space as separator, offsets 2 and 3 are edges while 1 and 4 are not.
  auto boundary = [&](const TCaretPos& pos) {
    const TParagraph& par = Paragraph(pos.Paragraph);
    const int32_t o = pos.Offset;
    if (o <= 0 || o >= par.TextLength()) return true;
    return separators[par.TextAt(o - 1)] || separators[par.TextAt(o)];
  };
  return boundary(range.Start) && boundary(range.End) && !IsSingleObjectRange(range);
}

bool TDocument::RangeHasControlChars(const TDocRange& range) const {
  for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < ParagraphCount(); ++p) {
    const TParagraph& par = Paragraph(p);
    const int32_t from = p == range.Start.Paragraph ? std::max(0, range.Start.Offset) : 0;
    const int32_t to = p == range.End.Paragraph ? std::min(range.End.Offset, par.TextLength()) : par.TextLength();
    for (int32_t o = from; o < to; ++o)
      if (par.TextAt(o) < 32) return true;
  }
  return false;
}

void TDocument::RepaintSelectionChange(const TDocRange& oldSelection) {
  TDocRange first, second;
  // Painting is limited to the text whose state changed: moving the end from offset 10 to 12 in
  // one paragraph leaves just those two characters' range to repaint.
  const int count = RangeDifference(first, second, oldSelection, Selection);
  if (count >= 1) RepaintRange(first);
  if (count >= 2) RepaintRange(second);
}

void TDocument::RepaintRange(const TDocRange& range) {
  TDocRange r = range;
  if (r.Start.Paragraph < 0 || r.End.Paragraph >= ParagraphCount()) return;
  if (r.Start.Offset >= Paragraph(r.Start.Paragraph).TextLength() && r.Start.Paragraph != GetPartEnd(tpMain) &&
      r.Start.Paragraph + 1 < ParagraphCount()) {
    ++r.Start.Paragraph;
    r.Start.Offset = 0;
  }
  if (CompareDocPos(r.End, r.Start) <= 0) return;

  // The pages that meet the text area.
  const int32_t width = window_ ? window_->ClientWidth() : 0;
  const int32_t height = window_ ? window_->ClientHeight() : 0;
  const TRect visible{ScrollPos.X, ScrollPos.Y, ScrollPos.X + width, ScrollPos.Y + height};
  int32_t firstVisible = -1, lastVisible = -1;
  for (int32_t i = 0; i < static_cast<int32_t>(Pages.size()); ++i) {
    if (!RectsOverlap(Pages[static_cast<size_t>(i)]->Rect, visible)) continue;
    if (firstVisible < 0) firstVisible = i;
    lastVisible = i;
  }
  if (firstVisible < 0) return;

  for (int32_t p = r.Start.Paragraph; p <= r.End.Paragraph; ++p) {
    TParagraph& par = Paragraph(p);
    // Painting needs lines, so the walk ends at the first paragraph that is not laid out.
    if (!par.GetLaidOut()) break;
    const int32_t firstLine = p == r.Start.Paragraph ? par.FindLineOfOffset(r.Start.Offset, TCaretPos::kLaterLine, 0) : 0;
    for (int32_t l = firstLine; l < par.GetLineCount(); ++l) {
      TParLine& line = *par.Lines[static_cast<size_t>(l)];
      const bool firstOfRange = p == r.Start.Paragraph && l == firstLine;
      if (p == r.End.Paragraph && !firstOfRange && line.FirstChar >= r.End.Offset) break;
      // Lines follow the order of the pages, so the first one past the last visible page, or on no
      // page, ends the whole walk. Lines on pages before the window are passed over without
      // stopping.
      if (!line.Page || line.Page->PageIndex > lastVisible) return;
      if (line.Page->PageIndex >= firstVisible) viewLayout_->RepaintLine(*this, line);
    }
  }
}

void TDocument::GetSelectedParagraphs(TDocRange& range) const {
  if (HasSelection()) {
    // Paragraph numbers alone are filled in; the offsets keep whatever the caller had in them.
    range.Start.Paragraph = Selection.Start.Paragraph;
    range.End.Paragraph = Selection.End.Paragraph;
  } else {
    range.Start.Paragraph = range.End.Paragraph = Caret.Paragraph;
  }
}

void TDocument::GetAllTextRange(TDocRange& range) const {
  range = TDocRange{};
  range.End.Paragraph = ParagraphCount() - 1;
  range.End.Offset = Paragraph(range.End.Paragraph).TextLength();
}

void TDocument::GetMainTextRange(TDocRange& range) const {
  range = TDocRange{};
  range.End.Paragraph = GetPartEnd(tpMain);
  range.End.Offset = Paragraph(range.End.Paragraph).TextLength();
}

void TDocument::GetHeaderFooterRange(TDocRange& range) const {
  const TField* field = HeaderFooterField();
  if (field)
    range = field->Range;
  else
    range = TDocRange{};
}

void TDocument::GetCurrentTextRange(TDocRange& range) const {
  // While a header or footer field is set, its range is the text being edited, which confines
  // SelectAll and the caret steps to it.
  if (HeaderFooterField())
    GetHeaderFooterRange(range);
  else
    GetMainTextRange(range);
}

// Steps back by one character, going from a paragraph's start to the previous paragraph's mark. At
// the document start it returns false and leaves the position alone.
bool TDocument::PrevCharPos(TCaretPos& position) const {
  if (position.Paragraph <= 0 && position.Offset <= 0) return false;
  if (position.Offset > 0) {
    --position.Offset;
  } else {
    --position.Paragraph;
    position.Offset = std::max(0, Paragraph(position.Paragraph).TextLength() - 1);
  }
  return true;
}

bool TDocument::NextCharPos(TCaretPos& position) const {
  const int32_t lastMain = GetPartEnd(tpMain);
  const int32_t mark = Paragraph(position.Paragraph).TextLength() - 1;
  // The walk forward ends at the mark of the main text's last paragraph, so it does not run on
  // into the parts stored behind it.
  if (position.Paragraph >= lastMain && position.Offset >= mark) return false;
  if (position.Offset < mark) {
    ++position.Offset;
  } else {
    ++position.Paragraph;
    position.Offset = 0;
  }
  return true;
}

}  // namespace tavelmir
