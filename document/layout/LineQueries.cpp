/*
 * Answers questions about a laid-out line: where its characters lie, how tall it is, what it ends
 * with and where it sits on its page. Horizontal queries start from the stored character
 * positions, use the zoomed screen widths when they are usable and give pixels at 100 %;
 * FindCharAtX and GetCharSpanOfXRange both rest on GetCharX. Queries about neighbouring lines walk
 * the page's line list from PageLineIndex, so that index has to be current. Laying a line out
 * again is handed to the document's line layouter.
 */
#include <algorithm>

#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/Section.h"
#include "foundation/Rounding.h"

namespace tavelmir {

namespace {
int32_t Value(int32_t v) { return v == kMixed ? 0 : v; }
}  // namespace

int32_t TParLine::GetCharPos(int32_t index) const {
  if (Positions.empty()) return 0;
  index = std::clamp(index, 0, static_cast<int32_t>(Positions.size()) - 1);
  return DecodePos(Positions[static_cast<size_t>(index)]);
}

int32_t TParLine::GetCharX(int32_t index) const {
  index = std::clamp(index, 0, CharCount);
  // Without usable widths for every character the layout position serves, eight units to a pixel:
  // 100 units are 12.5 pixels, rounded up to 13.
  if (ScreenWidthZoom == kMixed || ScreenWidthZoom <= 0 || static_cast<int32_t>(ScreenWidths.size()) < CharCount)
    return static_cast<int32_t>(DivRoundHalfUp(GetCharPos(index), 8));
  // The zoomed start plus the screen widths before index, back at 100 %.
  int64_t x = static_cast<int64_t>(GetCharPos(0)) * ScreenWidthZoom / 800;
  // At zoom 150 a start of 160 units is 30 zoomed pixels; two widths of 12 make that 54, which is
  // 36 back at 100 %.
  for (int32_t i = 0; i < index; ++i) x += ScreenWidths[static_cast<size_t>(i)];
  return static_cast<int32_t>(DivRoundHalfUp(x * 100, ScreenWidthZoom));
}

int32_t TParLine::FindCharAtX(int32_t x) const {
  const bool lastLine = Paragraph && LineIndex + 1 == Paragraph->GetLineCount();
  // The boundary after the paragraph's last character is not offered, so a hit far to the right
  // lands before that character.
  const int32_t limit = lastLine && CharCount > 0 ? CharCount - 1 : CharCount;
  int32_t best = 0;
  int32_t bestDistance = INT32_MAX;
  for (int32_t i = 0; i <= limit; ++i) {
    const int32_t d = std::abs(GetCharX(i) - x);
    if (d <= bestDistance) {  // on a tie the later boundary
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

void TParLine::GetCharSpanOfXRange(int32_t x1, int32_t x2, int32_t& first, int32_t& count) const {
  if (x2 < x1) std::swap(x1, x2);
  first = CharCount;
  count = 0;
  for (int32_t i = 0; i < CharCount; ++i) {
    const int32_t left = GetCharX(i), right = GetCharX(i + 1);
    // Both tests are strict, so a character that merely touches the range is left out: with edges
    // 0, 10, 20 and 30, the range 10 to 20 gives first 1 and count 1. Without a hit, first stays
    // at CharCount.
    if (right > x1 && left < x2) {
      if (count == 0) first = i;
      count = i - first + 1;
    }
  }
}

int32_t TParLine::GetPixelHeight() const {
  int32_t height = Height;
  if (Page) {
    // Up to the next line of the same column, so that no gap stays unpainted.
    for (size_t i = static_cast<size_t>(std::max(PageLineIndex, 0)) + 1; i < Page->Lines.size(); ++i) {
      const TParLine* next = Page->Lines[i];
      if (!next || next->Column != Column) continue;
      // A Top of 100 and a next Top of 130 stretch a Height of 24 to 30; a next line that is not
      // lower changes nothing.
      if (next->Top > Top) height = std::max(height, next->Top - Top);
      break;
    }
  }
  const TDocument* document = Paragraph ? Paragraph->Document() : nullptr;
  if (document) height = document->ApplyZoomY(height);
  return std::max(height, 1);
}

uint8_t TParLine::LastChar() const {
  if (!Paragraph || CharCount <= 0) return 0;
  const int32_t offset = FirstChar + CharCount - 1;
  return offset >= 0 && offset < Paragraph->TextLength() ? Paragraph->TextAt(offset) : 0;
}

int32_t TParLine::GetSpaceBefore() const {
  if (!Paragraph || !Paragraph->Document()) return 0;
  if (FirstChar < Paragraph->TextLength()) {
    const uint8_t first = Paragraph->TextAt(FirstChar);
    if (first == tcSectionBreak || first == tcColumnBreak || first == tcPageBreak) return 0;
  }
  bool takes = LineIndex == 0;
  // A first line holding just a column or page break takes no space before, so the second line
  // takes it instead.
  if (LineIndex == 1 && Paragraph->GetLineCount() > 0) {
    const TParLine& first = *Paragraph->Lines[0];
    takes = first.CharCount == 1 && (first.LastChar() == tcColumnBreak || first.LastChar() == tcPageBreak);
  }
  if (!takes) return 0;
  return Paragraph->Document()->TwipsToScreenPixels(std::max(Value(Paragraph->Format[psSpaceBefore]), 0));
}

int32_t TParLine::GetNaturalHeight() const {
  int32_t height = Ascent + Descent + GetSpaceBefore();
  if (Paragraph && Paragraph->Document())
    height += Paragraph->Document()->TwipsToScreenPixels((RaiseExtra + LowerExtra) * 20);
  return height;
}

bool TParLine::EndsWithBreak() const {
  const uint8_t c = LastChar();
  return c == tcColumnBreak || c == tcLineBreak || c == tcPageBreak;
}

bool TParLine::EndsPage() const {
  const uint8_t c = LastChar();
  if (c == tcColumnBreak || c == tcPageBreak) return true;
  if (c != tcSectionBreak) return false;
  // LastChar gives 0 without a paragraph, so a section break found here means that Paragraph is
  // set.
  const TSection* section = Paragraph->GetSectionMark();
  return section && section->Params.BreakKind >= bkNextPage && section->Params.BreakKind <= bkOddPage;
}

bool TParLine::IsBreakOnly() const { return CharCount == 1 && EndsPage(); }

bool TParLine::IsLastInColumn() const {
  if (!Page) return false;
  // Lines of other columns may follow in the list, so the line need not be the last one on the
  // page.
  for (size_t i = static_cast<size_t>(std::max(PageLineIndex, 0)) + 1; i < Page->Lines.size(); ++i) {
    const TParLine* next = Page->Lines[i];
    if (next && next->Column == Column) return false;
  }
  return true;
}

bool TParLine::HoldsSelectedObject() const {
  if (!Paragraph || !Paragraph->Document()) return false;
  const TDocument& document = *Paragraph->Document();
  if (!document.IsObjectSelected()) return false;
  const TCaretPos& object = document.Selection.Start;
  // The end is exclusive: an object at FirstChar + CharCount is not on this line.
  return object.Paragraph == Paragraph->Index && object.Offset >= FirstChar && object.Offset < FirstChar + CharCount;
}

int32_t TParLine::GetColumnX() const {
  if (Column < 0 || !Paragraph || !Paragraph->Document()) return 0;
  TDocument& document = *Paragraph->Document();
  TSection& section = document.GetSectionOfParagraph(Paragraph->Index);
  TColumnInfo info;
  section.GetColumnBounds(Column, info);
  return document.TwipsToScreenPixels(info.Start);
}

bool TParLine::RelayoutInPlace() {
  if (!Paragraph || !Paragraph->Document()) return false;
  return Paragraph->Document()->LineLayouter().RelayoutLine(*this);
}

void TParLine::ComputeScreenWidths() {
  if (!Paragraph || !Paragraph->Document()) return;
  // The widths are kept while both zoom and character count still match; a change of either has
  // the layouter compute them again.
  if (ScreenWidthZoom == Paragraph->Document()->Zoom && static_cast<int32_t>(ScreenWidths.size()) == CharCount) return;
  Paragraph->Document()->LineLayouter().ComputeScreenWidths(*this);
}

TField* TParLine::FootnoteField() const { return ResolveHandle<TField>(Footnote); }
TField* TParLine::EndnoteField() const { return ResolveHandle<TField>(Endnote); }

}  // namespace tavelmir
