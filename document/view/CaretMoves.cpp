/*
 * Works out where a keyboard step takes the caret and then carries the step out. MoveCaret asks
 * GetCaretMoveTarget for the destination and hands it to StepCaretTo, which sets the selection
 * first when extending and then moves the caret. Vertical steps use OffsetAtLayoutX to keep the
 * column, and page steps are built from repeated line steps. An offset where a line wraps belongs
 * to two lines, so targets carry a line hint as well as an offset.
 */
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "document/model/Document.h"
#include "document/view/Caret.h"

namespace tavelmir {

namespace {

// Being a range test, this relies on the line-ending codes from tcParagraphEnd to tcPageBreak
// having consecutive values.
bool EndsLine(uint8_t c) { return c >= tcParagraphEnd && c <= tcPageBreak; }

TCaretPos At(int32_t paragraph, int32_t offset, int32_t lineHint) {
  TCaretPos pos;
  pos.Paragraph = paragraph;
  pos.Offset = offset;
  pos.LineHint = lineHint;
  return pos;
}

// The last offset a caret may take on a line: before a break or mark that ends it.
int32_t LastCaretOffset(const TParagraph& par, const TParLine& line) {
  // With FirstChar 10 and CharCount 5, end is 15. If offset 14 holds a break the caret stops at
  // 14; otherwise the result is 15, which is also where a following line begins.
  const int32_t end = line.FirstChar + line.CharCount;
  if (line.CharCount > 0 && end <= par.TextLength() && EndsLine(par.TextAt(end - 1))) return end - 1;
  return end;
}

}  // namespace

// The boundary of a line nearest to a layout x; a tie takes the later one.
int32_t OffsetAtLayoutX(const TParagraph& par, const TParLine& line, int32_t x) {
  const int32_t last = LastCaretOffset(par, line) - line.FirstChar;
  int32_t best = 0;
  int32_t bestDistance = INT32_MAX;
  // With boundaries at 0, 8 and 16 and x at 12, indexes 1 and 2 are both 4 away and the <= below
  // settles on 2. A line without positions yields its first offset.
  for (int32_t i = 0; i <= last && i < static_cast<int32_t>(line.Positions.size()); ++i) {
    const int32_t d = std::abs(line.GetCharPos(i) - x);
    if (d <= bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return line.FirstChar + best;
}


TCaretPos TDocument::GetCaretMoveTarget(TCaretMove move, int32_t goalX) {
  TDocRange text;
  GetCurrentTextRange(text);
  const int32_t first = text.Start.Paragraph, last = text.End.Paragraph;
  const TCaretPos c = Caret;
  const TParagraph& par = Paragraph(c.Paragraph);
  // Offset of the paragraph's last character, its mark; the max keeps it at 0 for a paragraph
  // without text.
  const int32_t mark = std::max(0, par.TextLength() - 1);
  const bool hasLine = c.Line >= 0 && c.Line < par.GetLineCount();

  switch (move) {
    case TCaretMove::CharLeft: {
      if (c.Offset > 0) return At(c.Paragraph, c.Offset - 1, TCaretPos::kLaterLine);
      if (c.Paragraph <= first) return At(c.Paragraph, 0, TCaretPos::kLaterLine);
      // Stepping left out of a paragraph lands in front of the previous paragraph's mark, not
      // behind it.
      return At(c.Paragraph - 1, Paragraph(c.Paragraph - 1).TextLength() - 1, 0);
    }
    case TCaretMove::CharRight: {
      // Past the mark (an extended selection stops on the paragraph end
      // itself): the next step takes the next paragraph's first character.
      if (c.Offset > mark && c.Paragraph < last)
        return At(c.Paragraph + 1, std::min(1, std::max(0, Paragraph(c.Paragraph + 1).TextLength() - 1)), 0);
      if (c.Offset < mark) return At(c.Paragraph, c.Offset + 1, 0);
      if (c.Paragraph >= last) return At(c.Paragraph, mark, 0);
      return At(c.Paragraph + 1, 0, TCaretPos::kLaterLine);
    }
    case TCaretMove::WordLeft: {
      TCaretPos p = GetPrevWordStart(c);
      p.LineHint = TCaretPos::kLaterLine;
      return p;
    }
    case TCaretMove::WordRight: {
      TCaretPos p = GetNextWordStart(c);
      // Keeps the caret in front of the mark when the next word start is reported behind it.
      p.Offset = std::min(p.Offset, Paragraph(p.Paragraph).TextLength() - 1);
      p.LineHint = TCaretPos::kLaterLine;
      return p;
    }
    case TCaretMove::LineStart:
      if (!hasLine) return At(c.Paragraph, 0, TCaretPos::kLaterLine);
      return At(c.Paragraph, par.Lines[static_cast<size_t>(c.Line)]->FirstChar, c.Line);
    case TCaretMove::LineEnd:
      if (!hasLine) return At(c.Paragraph, mark, 0);
      return At(c.Paragraph, LastCaretOffset(par, *par.Lines[static_cast<size_t>(c.Line)]), c.Line);
    case TCaretMove::LineUp:
    case TCaretMove::LineDown: {
      const bool up = move == TCaretMove::LineUp;
      int32_t p = c.Paragraph;
      int32_t l = c.Line + (up ? -1 : 1);
      if (!hasLine || l < 0 || l >= par.GetLineCount()) {
        p += up ? -1 : 1;
        // At the edge of the text being edited the caret comes back unchanged, which the page step
        // below takes as its signal to stop.
        if (p < first || p > last) return c;
        TParagraph& next = Paragraph(p);
        // A paragraph not yet on a page may have no lines to step into. Locating a probe position
        // in it is done for that effect alone; the probe itself is dropped.
        if (!next.IsOnPage()) {
          TCaretPos probe = At(p, 0, 0);
          LocatePosition(probe, 0);
        }
        if (next.GetLineCount() == 0) return At(p, 0, 0);
        l = up ? next.GetLineCount() - 1 : 0;
      }
      const TParagraph& target = Paragraph(p);
      const TParLine& line = *target.Lines[static_cast<size_t>(l)];
      return At(p, OffsetAtLayoutX(target, line, goalX != kNoGoalX ? goalX : c.X), l);
    }
    case TCaretMove::ParagraphUp:
      // From offset 5 of paragraph 3 the first step goes to the start of paragraph 3 and the next
      // to the start of paragraph 2.
      if (c.Offset > 0 || c.Paragraph <= first) return At(c.Paragraph, 0, TCaretPos::kLaterLine);
      return At(c.Paragraph - 1, 0, TCaretPos::kLaterLine);
    case TCaretMove::ParagraphDown:
      if (c.Paragraph >= last) return At(c.Paragraph, mark, 0);
      return At(c.Paragraph + 1, 0, TCaretPos::kLaterLine);
    case TCaretMove::PageUp:
    case TCaretMove::PageDown: {
      // A window's height of lines, keeping x, within the text being edited.
      // Lines on pages are measured where the view shows them, so that the
      // margins and the gaps between pages count as in the view's own step.
      const int32_t height = window_ ? std::max(1, window_->ClientHeight()) : 600;
      const int32_t direction = move == TCaretMove::PageUp ? -1 : 1;
      const auto shownTop = [this](const TCaretPos& at) -> std::optional<int32_t> {
        const TParagraph& par = Paragraph(at.Paragraph);
        if (at.Page < 0 || at.Page >= static_cast<int32_t>(Pages.size()) || at.Line < 0 ||
            at.Line >= par.GetLineCount() || par.Lines[static_cast<size_t>(at.Line)]->Page == nullptr)
          return std::nullopt;
        return Pages[static_cast<size_t>(at.Page)]->Rect.Top + ApplyZoomY(par.Lines[static_cast<size_t>(at.Line)]->Top);
      };
      const std::optional<int32_t> startTop = shownTop(c);
      int32_t travelled = 0;
      TCaretPos pos = c;
      for (;;) {
        const TParagraph& here = Paragraph(pos.Paragraph);
        const int32_t lineHeight = pos.Line >= 0 && pos.Line < here.GetLineCount()
                                       ? std::max(1, ApplyZoomY(here.Lines[static_cast<size_t>(pos.Line)]->Height))
                                       : 1;
        // The line step reads the Caret member, so the walking position is lent to it for one call
        // and the real caret put back at once.
        const TCaretPos saved = Caret;
        Caret = pos;
        TCaretPos next = GetCaretMoveTarget(direction < 0 ? TCaretMove::LineUp : TCaretMove::LineDown);
        Caret = saved;
        if (next.Paragraph == pos.Paragraph && next.Offset == pos.Offset && next.LineHint == pos.LineHint) break;
        LocatePosition(next, 0);
        // Restores the starting column, so that passing through a short line does not pull the
        // following steps to the left.
        next.X = c.X;
        // Landing on the same line again would make the loop endless.
        if (next.Paragraph == pos.Paragraph && next.Line == pos.Line) break;
        const std::optional<int32_t> top = startTop ? shownTop(next) : std::nullopt;
        // A line further off than the window still takes one step (the next page's first).
        if (top ? travelled > 0 && (*top - *startTop) * direction > height : travelled + lineHeight > height) break;
        travelled += lineHeight;
        pos = next;
      }
      pos.X = c.X;
      return At(pos.Paragraph, pos.Offset, pos.Line);
    }
    case TCaretMove::TextStart:
      return At(first, 0, TCaretPos::kLaterLine);
    case TCaretMove::TextEnd:
      return At(last, std::max(0, Paragraph(last).TextLength() - 1), 0);
  }
  return c;
}

void TDocument::MoveCaret(TCaretMove move, bool extend, int32_t goalX) {
  // Without extending, a horizontal step out of a selection lands at its edge.
  if (!extend && HasSelection() && (move == TCaretMove::CharLeft || move == TCaretMove::CharRight)) {
    // The edge is copied first because cancelling overwrites Selection.
    const TCaretPos edge = move == TCaretMove::CharLeft ? Selection.Start : Selection.End;
    CancelSelection(1);
    MoveCaretTo(edge.Paragraph, edge.Offset, edge.LineHint, kCaretKeepOffset);
    return;
  }
  StepCaretTo(GetCaretMoveTarget(move, goalX), extend);
}

void TDocument::StepCaretTo(const TCaretPos& target, bool extend) {
  // The anchor must be read before the calls below change the caret and the selection. Without a
  // selection, the extension starts from where the caret stands now.
  const TCaretPos anchor = HasSelection() ? SelectionAnchor : Caret;
  TSwitchGuard keyboard(*this, TDocSwitch::CaretMovedByKeyboard, TSwitchGuard::TValue::On);
  if (extend) {
    SetSelection(anchor.Paragraph, anchor.Offset, target.Paragraph, target.Offset);
    MoveCaretTo(target.Paragraph, target.Offset, target.LineHint, kCaretKeepOffset);
  } else {
    MoveCaretTo(target.Paragraph, target.Offset, target.LineHint, kCaretCancelSelection);
  }
}

}  // namespace tavelmir
