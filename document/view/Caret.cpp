/*
 * Places the text caret, works out its shape and its point, and scrolls the view to it.
 * LocatePosition takes a paragraph and an offset and adds line, page and x, paginating further
 * when the text is not laid out that far. SetCaret stores the result in Caret and runs the
 * remaining steps in a fixed order: typing format, shape, point, scrolling, and last the caret in
 * the window. CalcCaretPoint needs the metrics and image offset that UpdateCaretShape leaves in
 * CaretView, and scrolling needs the point. CaretView.Point and ScrollPos share one coordinate
 * system; the window's origin is added when the caret is moved or marked.
 */
#include "document/view/Caret.h"

#include <algorithm>
#include <cstdlib>

#include "document/layout/RunFontSize.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/Rounding.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

TServiceSlot<const TCaretFontMetrics>& MetricsSlot() {
  static const TSharedCaretFontMetrics shared;
  static TServiceSlot<const TCaretFontMetrics> slot("caret-font-metrics", &shared, TServiceDefault::BuiltIn);
  return slot;
}
// Calls MetricsSlot during static initialization, so the slot is created then and does not wait
// for the first caret.
[[maybe_unused]] const bool registered = (MetricsSlot(), true);

// A mixed value counts as not set, so a caret format with mixed italics gets the upright caret.
bool IsSet(int32_t slot) { return slot != kMixed && slot != 0; }

bool IsBreakCode(uint8_t c) { return c >= tcParagraphEnd && c <= tcPageBreak; }

int32_t CeilDiv4(int32_t n) { return (n + 3) / 4; }

}  // namespace

int32_t LayoutXToZoomed(int32_t x, int32_t zoom) {
  // At zoom 100, 8 layout units make one pixel: x = 1200 gives 1200 * 100 / 800 = 150. The product
  // is taken in 64 bits so that a large x at a high zoom does not overflow.
  return static_cast<int32_t>(DivRoundHalfUp(static_cast<int64_t>(x) * zoom, 800));
}

TCaretOptions& CaretOptions() {
  static TCaretOptions options;
  return options;
}

void TSharedCaretFontMetrics::Get(TDocument& document, const TCharFormat& format, TTextMetric& m) const {
  if (SharedManagersCreated()) {
    // The screen font at the zoom, reduced for small capitals and raised or lowered text.
    m = document.SelectCharFont(format, 1 | 4 | 8).TextMetric;
    return;
  }
  // Without the shared managers the metrics are estimated from the font height alone. The height
  // may come with a minus sign, so its size is used: -20 gives height 20, ascent 16 and descent 4.
  const int32_t height = document.ZoomedFontHeight(MeasuredRunSize(format));
  m = TTextMetric{};
  m.Height = std::abs(height);
  m.Ascent = MulDiv(m.Height, 4, 5);
  m.Descent = m.Height - m.Ascent;
  m.Italic = IsSet(format[csItalic]);
}

void InstallCaretFontMetrics(const TCaretFontMetrics* source) { MetricsSlot().Install(source); }

const TCaretFontMetrics& CaretFontMetrics() { return MetricsSlot().Get(); }

TCaretShape ComputeCaretShape(const TTextMetric& m, bool smallCaps) {
  TCaretShape shape;
  int32_t h = m.Ascent + m.Descent;
  // The metrics belong to the reduced small-capitals font; 100/80 brings the caret back to full
  // height, so 16 becomes 20.
  if (smallCaps) h = MulDiv(h, 100, 80);
  if (h <= 0) h = 1;
  const int32_t upright = h < 16 ? 1 : 2;
  shape.Height = h;
  if (!m.Italic) {
    shape.Width = upright;
    shape.ImageOffset = 1;
    return shape;
  }
  // The slanted caret is a staircase that moves one pixel right for every four rows up. With
  // ascent 14 and descent 4 the height is 18, which makes 5 steps and a width of 6. ImageOffset is
  // how far left of the text position the image starts: 4 rows of descent give 1 + 1 = 2, so the
  // slant meets that position near the baseline.
  shape.Slanted = true;
  shape.Steps = CeilDiv4(h);
  shape.Width = shape.Steps + 1;
  shape.ImageOffset = CeilDiv4(m.Descent + m.ExternalLeading) + 1;
  return shape;
}

void DrawCaretStaircase(const TCaretShape& shape, TCaretImage& image) {
  image.Width = shape.Width;
  image.Height = shape.Height;
  image.Pixels.assign(static_cast<size_t>(shape.Width) * static_cast<size_t>(shape.Height), 0);
  const int32_t upright = shape.Height < 16 ? 1 : 2;
  for (int32_t i = 0; i < shape.Steps; ++i) {
    // Step 0 is at the bottom. For height 18 it fills rows 14 to 17, and step 4 starts at -2, so
    // the clamp leaves it rows 0 and 1. The steps are 2 pixels wide there, and the last one ends
    // in column 5, the sixth and last.
    const int32_t top = shape.Height - 4 * i - 4;
    for (int32_t y = std::max(0, top); y < std::min(shape.Height, top + 4); ++y)
      for (int32_t x = i; x < std::min(shape.Width, i + upright); ++x)
        image.Pixels[static_cast<size_t>(y * shape.Width + x)] = 1;
  }
}

// ---- Placement

bool TDocument::PaginateMore(int32_t count) {
  // New pages follow those already built: with 10 pages and a count of 4, pages 10 to 13 are asked
  // for. The result tells whether the page count grew, which is what lets the callers' loops end.
  const int32_t before = PageCount();
  Paginate(before, before + count - 1, before);
  return PageCount() > before;
}

void TDocument::LocatePosition(TCaretPos& pos, uint8_t flags) {
  TSwitchGuard quiet(*this, TDocSwitch::ViewLive, TSwitchGuard::TValue::Off);
  // The document must hold at least one paragraph; with none, the upper bound of the clamp would
  // be -1, below the lower one.
  pos.Paragraph = std::clamp(pos.Paragraph, 0, ParagraphCount() - 1);
  TParagraph& par = Paragraph(pos.Paragraph);
  pos.Offset = std::clamp(pos.Offset, 0, par.TextLength());

  // Notes and headers that are not being edited are never placed, and
  // pagination ends at the end of the text: stop when a step adds no page.
  for (int32_t step = 1; !par.IsOnPage() && !Switch(TDocSwitch::AllPagesBuilt); step *= 2)
    if (!PaginateMore(step) || step > (1 << 20)) break;

  pos.Line = par.FindLineOfOffset(pos.Offset, pos.LineHint, flags & 1);
  // Page -1 means that no page was found. It stays so when the paragraph has no such line or no
  // built page shows it, and CalcCaretPoint then leaves the caret's point alone.
  pos.Page = -1;
  pos.X = 0;
  if (pos.Line < 0 || pos.Line >= par.GetLineCount()) {
    pos.Line = 0;
    return;
  }
  const TParLine& line = *par.Lines[static_cast<size_t>(pos.Line)];
  if (line.Page) {
    pos.Page = line.Page->PageIndex;
  } else {
    // A line without its own page record (a header shown on many pages):
    // the first page whose record of the paragraph covers the line.
    for (int32_t i = 0, step = 1;; ++i) {
      // When the search runs past the built pages, it paginates in batches of 1, 2, 4 and so on
      // and goes on at the same index. It ends when no page can be added.
      if (i >= static_cast<int32_t>(Pages.size())) {
        if (Switch(TDocSwitch::AllPagesBuilt) || !PaginateMore(step)) break;
        step *= 2;
      }
      if (i >= static_cast<int32_t>(Pages.size())) break;
      const TPage& page = *Pages[static_cast<size_t>(i)];
      const int32_t info = page.IndexOfParagraph(pos.Paragraph);
      if (info >= 0) {
        const TParagraphOnPageInfo& on = page.Paragraphs[static_cast<size_t>(info)];
        if (on.FirstLine <= pos.Line && pos.Line <= on.LastLine) {
          pos.Page = i;
          break;
        }
      }
    }
  }
  // The index may equal CharCount, the position behind the last character: in a line of 10
  // characters from 40, offset 50 gives 10. If the line has no position recorded for the index, X
  // stays 0.
  const int32_t index = std::clamp(pos.Offset - line.FirstChar, 0, line.CharCount);
  if (index < static_cast<int32_t>(line.Positions.size())) pos.X = line.GetCharPos(index);
}

void TDocument::MoveCaretTo(int32_t paragraph, int32_t offset, int32_t lineHint, int32_t flags) {
  TCaretPos pos;
  pos.Paragraph = std::clamp(paragraph, 0, ParagraphCount() - 1);
  pos.Offset = std::clamp(offset, 0, Paragraph(pos.Paragraph).TextLength());
  pos.LineHint = lineHint;
  LocatePosition(pos, 0);
  SetCaret(pos, static_cast<uint8_t>(flags));
}

void TDocument::SetCaret(const TCaretPos& position, uint8_t flags) {
  const TCaretPos old = Caret;
  Caret = position;
  // With nothing selected there is nothing to cancel. The flag has to go, because the shortcut
  // below for an unmoved caret is not taken while it is set.
  if (!HasSelection()) flags &= static_cast<uint8_t>(~kCaretCancelSelection);
  if ((flags & kCaretCancelSelection) != 0) CancelSelection(1);

  // The caret never stands after a break that ends its line.
  if ((flags & kCaretKeepOffset) == 0 && !HasSelection()) {
    const TParagraph& par = Paragraph(Caret.Paragraph);
    int32_t lineStart = 0;
    if (Caret.Line >= 0 && Caret.Line < par.GetLineCount()) lineStart = par.Lines[static_cast<size_t>(Caret.Line)]->FirstChar;
    const int32_t before = Caret.Offset;
    // Steps back over the breaks, but not beyond the start of the line: with a line from 40 whose
    // break is at 49, offset 50 becomes 49. An offset that changed must be located again, since
    // its X no longer fits.
    while (Caret.Offset > lineStart && Caret.Offset <= par.TextLength() && IsBreakCode(par.TextAt(Caret.Offset - 1)))
      --Caret.Offset;
    if (Caret.Offset != before) LocatePosition(Caret, 0);
  }

  const bool hasFocus = window_ && window_->HasFocus();
  // A caret that has not moved can still have a new point after a layout change, so the point is
  // worked out anew. The rest is skipped only if the caret is in view; otherwise the full path
  // runs and scrolls to it.
  if ((flags & kCaretOnlyWhenMoved) != 0 && Caret.Line == old.Line && (flags & kCaretCancelSelection) == 0 &&
      !Switch(TDocSwitch::TypingFormatChanged) && Caret.Paragraph == old.Paragraph && Caret.Offset == old.Offset) {
    CalcCaretPoint();
    if (IsCaretVisible()) return;
  }

  if (!HasSelection()) {
    CurrentParFormat = Paragraph(Caret.Paragraph).Format;
    if (!Switch(TDocSwitch::KeepTypingFormat)) {
      GetCharFormatAtPos(Caret, TypingFormat);
      SetSwitch(TDocSwitch::TypingFormatChanged, false);
    }
  }
  if (hasFocus) {
    // The old caret is taken away before its size and image change. Its successor is created after
    // the shape is known and shown after the scrolling, at its final place.
    window_->HideTextCaret();
    window_->DestroyCaretOverlay();
  }
  // Switch 31 keeps the caret's shape while the after-change work places it.
  if (!Switch(TDocSwitch::AfterChangeRunning)) UpdateCaretShape();
  if (hasFocus) CreateSystemCaret();

  CalcCaretPoint();
  ScrollCaretIntoView(Switch(TDocSwitch::CaretMovedByKeyboard) ? 2 : 0);
  TPoint clamped = ScrollPos;
  ClampScrollPos(clamped);
  // Only a horizontal position out of range triggers the correction.
  if (clamped.X != ScrollPos.X) SetScrollPos(clamped);

  if (hasFocus) {
    MoveSystemCaret();
    window_->ShowCaretWhenIdle();
  }
  host_.RequestInterfaceUpdate();

  if (WordNoted) {
    // Both ends still belong to the word: for a start of 10 and a length of 5, offsets 10 to 15
    // stay in it, while 9 and 16 leave it.
    const bool left = HasSelection() || Caret.Paragraph != NotedWord.Start.Paragraph ||
                      Caret.Offset < NotedWord.Start.Offset ||
                      Caret.Offset > NotedWord.Start.Offset + NotedWord.Length;
    if (left) host_.NotedWordLeft(*this);
  }
  SetSwitch(TDocSwitch::JustOpened, false);
}

// Works out the top left corner of the caret image from the located position and the shape. It
// returns early, with the former point kept, when the page or the line is not known.
void TDocument::CalcCaretPoint() {
  if (Caret.Page < 0 || Caret.Page >= static_cast<int32_t>(Pages.size())) return;
  const TParagraph& par = Paragraph(Caret.Paragraph);
  if (Caret.Line < 0 || Caret.Line >= par.GetLineCount()) return;
  const TParLine& line = *par.Lines[static_cast<size_t>(Caret.Line)];
  const TPage& page = *Pages[static_cast<size_t>(Caret.Page)];
  const TSection* section = page.GetSection();
  TPageMargins margins;
  GetPageMargins(section ? section->Page : Section(0).Page, Caret.Page, margins);

  int32_t x = LayoutXToZoomed(Caret.X, Zoom) + page.Rect.Left + margins.LeftZoomed - CaretView.ImageOffset;
  if (line.Column != -1) x += ApplyZoomY(line.GetColumnX());

  const TCharFormat& f = CaretView.Format;
  int32_t ascent = CaretView.Metrics.Ascent, descent = CaretView.Metrics.Descent;
  // The same 100/80 as in ComputeCaretShape, so that the top of the taller caret is measured from
  // the right ascent.
  if (IsSet(f[csSmallCaps])) {
    ascent = MulDiv(ascent, 100, 80);
    descent = MulDiv(descent, 100, 80);
  }
  const int32_t baseline = ApplyZoomY(line.Top + line.GetSpaceBefore() + line.Ascent) + page.Rect.Top;
  int32_t y;
  // Raised and lowered text has metrics of a reduced font, and 100/65 brings them to full size. In
  // case 1 the caret's top goes to the full ascent: 13 puts it 20 above the baseline. In case 2
  // its bottom goes to the full descent: with ascent 13 and descent 4, y is baseline + 6 - 17, and
  // the bottom lies 6 below the baseline.
  switch (f[csVertical]) {
    case 1: y = baseline - MulDiv(ascent, 100, 65); break;
    case 2: y = baseline + MulDiv(descent, 100, 65) - ascent - descent; break;
    default: y = baseline - ascent;
  }
  const int32_t raise = f[csOffset] == kMixed ? 0 : f[csOffset];
  // The factor 20 turns points into twips. A raise of 3 with no RaiseExtra gives -60 twips, which
  // moves the caret up.
  y += ScaledTwipsToPixelsY((line.RaiseExtra - raise) * 20, Zoom);

  const int32_t spacing = par.Format[psLineSpacing];
  // A negative spacing with no line multiple is an exact line height in twips, which can differ
  // from the line's natural height. The caret has to follow the shifted text.
  if (spacing < 0 && spacing != kMixed && par.Format[psLineMultiple] == 0) {
    const int32_t exact = TwipsToPixelsY(-spacing);
    const int32_t natural = line.Ascent + line.Descent;
    const int32_t exactZoomed = ScaledTwipsToPixelsY(-spacing, Zoom);
    if (exactZoomed < ApplyZoomY(natural)) {
      // A line squeezed below its natural height moves the caret up by the ascent's share of the
      // shortage: ascent 80, descent 20 and an exact height of 75 give 80 * 25 / 100 = 20, before
      // zoom. The test keeps a line of no height from dividing by zero.
      if (natural > 0) y -= ApplyZoomY(line.Ascent * (natural - exact) / natural);
    } else {
      y += exactZoomed - ApplyZoomY(natural);
    }
  }
  CaretView.Point = {x, y};
}

void TDocument::UpdateCaretShape() {
  // Without a selection the caret takes the typing format, so it shows the slant and size of the
  // text about to be typed.
  if (HasSelection())
    GetCharFormatAtPos(Caret, CaretView.Format);
  else
    CaretView.Format = TypingFormat;
  CaretFontMetrics().Get(*this, CaretView.Format, CaretView.Metrics);
  const TCaretShape shape = ComputeCaretShape(CaretView.Metrics, IsSet(CaretView.Format[csSmallCaps]));
  CaretView.Width = shape.Width;
  CaretView.Height = shape.Height;
  CaretView.ImageOffset = shape.ImageOffset;
  CaretView.Slanted = shape.Slanted;
  if (shape.Slanted)
    DrawCaretStaircase(shape, CaretView.Image);
  else
    CaretView.Image = TCaretImage{};
}

void TDocument::CreateSystemCaret() {
  if (window_) window_->CreateCaretOverlay(CaretView.Width, CaretView.Height, CaretView.Slanted ? &CaretView.Image : nullptr);
}

void TDocument::MoveSystemCaret() {
  if (!window_) return;
  const TPoint origin = window_->TextAreaOrigin();
  // From view coordinates to the window's: with the point at 500, the view scrolled to 300 and the
  // text area starting at 10, the caret stands at 210.
  window_->MoveCaretOverlay({origin.X + CaretView.Point.X - ScrollPos.X, origin.Y + CaretView.Point.Y - ScrollPos.Y});
}

void TDocument::InvertCaretMark() {
  if (!window_) return;
  CaretView.MarkShown = !CaretView.MarkShown;
  const TPoint origin = window_->TextAreaOrigin();
  window_->ShowCaretMark({origin.X + CaretView.Point.X - ScrollPos.X, origin.Y + CaretView.Point.Y - ScrollPos.Y},
                         CaretView.Width, CaretView.Height, CaretView.Slanted ? &CaretView.Image : nullptr,
                         CaretView.MarkShown);
}

// ---- Scrolling

bool TNullViewLayout::GetCaretRect(const TDocument& document, int32_t& page, TRect& rect) {
  page = document.Caret.Page;
  if (page < 0 || page >= static_cast<int32_t>(document.Pages.size())) return false;
  const TRect& p = document.Pages[static_cast<size_t>(page)]->Rect;
  const TCaretView& c = document.CaretView;
  // The rectangle is relative to the page's corner, unlike CaretView.Point.
  rect = {c.Point.X - p.Left, c.Point.Y - p.Top, c.Point.X - p.Left + c.Width, c.Point.Y - p.Top + c.Height};
  return true;
}

void TNullViewLayout::ScrollToRect(TDocument& document, const TRect& rect) {
  TPoint p;
  document.CalcScrollToRect(rect, 0, p);
  document.SetScrollPos(p);
}

// The caret with a margin of 10 pixels at each side and 2 above and below: a caret of 2 by 18 at
// (100, 50) gives 90 to 112 across and 48 to 70 down.
TRect TDocument::GetCaretArea() const {
  const TPoint p = CaretView.Point;
  return {p.X - 10, p.Y - 2, p.X - 10 + CaretView.Width + 20, p.Y - 2 + CaretView.Height + 4};
}

bool TDocument::IsCaretVisible() const {
  const int32_t w = window_ ? window_->ClientWidth() : 0;
  const int32_t h = window_ ? window_->ClientHeight() : 0;
  const TRect area = GetCaretArea();
  // Any overlap with the view counts as visible here, whereas ScrollCaretIntoView wants the whole
  // area inside.
  return area.Left < ScrollPos.X + w && ScrollPos.X < area.Right && area.Top < ScrollPos.Y + h &&
         ScrollPos.Y < area.Bottom;
}

void TDocument::ScrollCaretIntoView(uint8_t mode) {
  if (Switch(TDocSwitch::KeepView)) return;
  const TRect r = GetCaretArea();
  const int32_t w = window_ ? window_->ClientWidth() : 0;
  const int32_t h = window_ ? window_->ClientHeight() : 0;
  // Mode 1 skips this test: it also moves a caret that is in view but below the middle.
  if (mode != 1 && r.Left >= ScrollPos.X && r.Right <= ScrollPos.X + w && r.Top >= ScrollPos.Y &&
      r.Bottom <= ScrollPos.Y + h)
    return;
  TPoint p;
  CalcScrollToRect(r, mode, p);
  SetScrollPos(p);
}

void TDocument::CalcScrollToRect(const TRect& r, uint8_t mode, TPoint& p) const {
  const int32_t w = window_ ? window_->ClientWidth() : 0;
  const int32_t h = window_ ? window_->ClientHeight() : 0;
  const TRect v{ScrollPos.X, ScrollPos.Y, ScrollPos.X + w, ScrollPos.Y + h};
  p = ScrollPos;
  // Keyboard moves scroll a further 20 percent of the width, so that the next few keys need no
  // scrolling. An area ending at 1050 in a view from 0 to 1000 moves X to 50 + 200 = 250.
  const bool keyboardStep = mode == 2 && FitMode != fmTextWidth;
  if (r.Left < v.Left) {
    p.X = r.Left;
    if (keyboardStep) p.X -= ScalePercent(w, 20);
  } else if (r.Right > v.Right) {
    if (r.Width() < w) {
      p.X += r.Right - v.Right;
      if (keyboardStep) p.X += ScalePercent(w, 20);
    } else {
      // An area wider than the view cannot fit, so its left edge is what gets shown.
      p.X = r.Left;
    }
  }
  if (r.Top < v.Top) {
    p.Y = r.Top;
  } else if (mode == 1) {
    const int32_t half = ScalePercent(h, 50);
    // Brings the area's bottom up to the middle of the view: with a height of 600, a top of 0 and
    // a bottom at 500, Y grows by 200. An area already above the middle stays.
    if (v.Top + half < r.Bottom) p.Y += r.Bottom - half - v.Top;
  } else if (r.Bottom > v.Bottom) {
    if (r.Height() < h)
      p.Y += r.Bottom - v.Bottom;
    else
      p.Y = r.Top;
  }
  // Scrolls in fewer, larger jumps by adding a third of the free height in the direction of the
  // move: 600 high with an area of 22 adds 578 / 3 = 192.
  if (CaretOptions().DiscrVerScroll && r.Height() < h) {
    if (p.Y < ScrollPos.Y)
      p.Y -= (h - r.Height()) / 3;
    else if (r.Bottom >= ScrollPos.Y + h)
      p.Y += (h - r.Height()) / 3;
  }
  p.X = std::min(p.X, Extent.Width() - w);
  p.Y = std::max(p.Y, 0);
  p.Y = std::min(p.Y, Extent.Height() - h);
}

}  // namespace tavelmir
