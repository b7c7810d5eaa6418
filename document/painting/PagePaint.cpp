/*
 * Paints one document page onto a canvas: background, margin borders, header, body lines, column
 * separators and footer, in that order. The whole-page path and the single-line path both end in
 * DrawLine, which gathers the document's state into a TLinePaintRequest and hands it to a
 * TLinePainter. The document's print-painting switch is read again at each step, and it turns off
 * the background, clipping, culling, selection and marks. Header and footer paragraphs keep line
 * positions in the document, so a story is laid out for the page just before it is drawn. A line's
 * Overflows flag, set while drawing, later decides which neighbours are redrawn and whether the
 * last line's strip grows.
 */
#include "document/painting/PagePaint.h"

#include <algorithm>

#include "document/layout/PageFieldServices.h"
#include "document/layout/Pagination.h"
#include "document/layout/ParLine.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/SpellMarks.h"
#include "document/painting/LinePaintFonts.h"
#include "document/painting/LinePainter.h"
#include "document/painting/PagePaintColors.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/Errors.h"
#include "foundation/Rounding.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

// The spelling settings' flags as the options hold them (their defaults without options).
uint16_t SpellFlags() {
  const TOptions* options = ProgramOptions();
  return options ? options->SpellCheck.Flags : TSC_SpellCheckSystemSettings{}.Flags;
}

const TPageParams& PageParamsOf(TDocument& document, const TPage& page) {
  return document.GetPageSectionOf(document.GetSectionOfPage(page.PageIndex)).Page;
}

// The result is always 0 to 4. C++ gives % the sign of the dividend, so -3 % 5 is -3, and adding 5
// turns it into 2.
int32_t Mod5(int64_t v) {
  const int64_t m = v % 5;
  return static_cast<int32_t>(m < 0 ? m + 5 : m);
}

TPaintColors SchemePaintColors() {
  TPaintColors colors;
  colors.AutoText = SchemeColor(seAutoText);
  colors.SpecialSymbol = SchemeColor(seSpecialSymbol);
  colors.PageBackground = SchemeColor(sePageBackground);
  colors.MarginBorder = SchemeColor(sePageMarginBorder);
  return colors;
}

// When FontManager throws, the pointer stays null and is passed on as null to the canvas fonts.
std::unique_ptr<TLinePaintFonts> MakeFonts(TCanvas& canvas, int32_t pixelsPerInch) {
  TFontManager* fonts = nullptr;
  try {
    fonts = &FontManager();
  } catch (const EError&) {
    // Tools and tests without the shared managers paint in the default face.
  }
  return std::make_unique<TCanvasLineFonts>(canvas, fonts, pixelsPerInch);
}



}  // namespace

// The screen resolution is read once here for the fonts, so a later change of ScreenPixelsPerInch
// does not reach an existing painter.
TPagePainter::TPagePainter(TDocument& document, TCanvas& canvas, const TPagePaintOptions& options)
    : document_(document), canvas_(canvas), options_(options),
      fonts_(MakeFonts(canvas, document.ScreenPixelsPerInch)) {}

TPagePainter::~TPagePainter() = default;

// Read live from the document, so the switch must keep its value for the whole of a paint; a
// change halfway would mix screen and print behaviour on one page.
bool TPagePainter::Offscreen() const { return document_.Switch(TDocSwitch::PrintPainting); }

// The strip spans the whole page width even for a line in a column, so filling it also wipes the
// columns beside it. With extend the height grows by 15 percent, for example from 20 to 23.
TRect TPagePainter::LineRect(const TPage& page, const TParLine& line, int32_t x, int32_t y, bool extend) const {
  const TPageParams& params = PageParamsOf(document_, page);
  int32_t height = line.GetPixelHeight();
  if (extend) height += ScalePercent(height, 15);
  const int32_t zoom = document_.Zoom;
  // Zoom is applied to the sum of top and height, not to each alone. A line at 100 with height 20
  // ends at ApplyZoom(120), exactly where a line with Top 120 begins, so rounding leaves no gap or
  // overlap between strips.
  return {x, y + ApplyZoom(line.Top, zoom), x + params.PageWidthZoomed, y + ApplyZoom(line.Top + height, zoom)};
}

void TPagePainter::PaintBackground(const TPage& page, int32_t x, int32_t y, const TRect& area) {
  if (Offscreen()) return;
  // The fill comes before the borders because it would cover them.
  canvas_.FillRect(area, SchemeColor(sePageBackground));
  PaintMarginBorders(page, x, y, area);
}

void TPagePainter::PaintMarginBorders(const TPage& page, int32_t x, int32_t y, const TRect& area) {
  if (!options_.ShowMarginBorders || Offscreen()) return;
  const TPageParams& params = PageParamsOf(document_, page);
  TPageMargins margins;
  document_.GetPageMargins(params, page.PageIndex, margins);
  const int32_t zoom = document_.Zoom;
  const TColor back = SchemeColor(sePageBackground), border = SchemeColor(sePageMarginBorder);
  // The borders lie just outside the text area. With x 0, a page 816 wide and margins of 96, the
  // text covers 96 to 719 and the lines fall on 95 and 720. Top and bottom follow the same rule,
  // after the header and footer intrusions have narrowed the text area.
  const int32_t left = x + margins.LeftZoomed - 1;
  const int32_t right = x + params.PageWidthZoomed - margins.RightZoomed;
  const int32_t top = ApplyZoom(params.TopMarginPx + page.HeaderIntrusion, zoom) + y - 1;
  const int32_t bottom = ApplyZoom(params.PageHeightPx - params.BottomMarginPx - page.FooterIntrusion, zoom) + y;
  // The patterns start on a phase of the view, so dots join across areas and pages.
  const int32_t y1 = area.Top - Mod5(int64_t{document_.ScrollPos.Y} + area.Top);
  // With a scroll of 12 and a left edge of 4 the sum is 16, the remainder 1 and the start 3; 12 +
  // 3 is a multiple of 5. The start can thus lie up to 4 pixels before the area, which the clip
  // has to cut off.
  const int32_t x1 = area.Left - Mod5(int64_t{document_.ScrollPos.X} + area.Left);
  for (int32_t vx : {left, right})
    if (vx >= area.Left && vx < area.Right) DrawTwoToneDotLineV(canvas_, vx, y1, back, border, area.Bottom);
  for (int32_t hy : {top, bottom})
    if (hy >= area.Top && hy < area.Bottom) DrawTwoToneDotLineH(canvas_, x1, area.Right, back, border, hy);
}

void TPagePainter::PaintColumnSeparators(const TPage& page, int32_t x, int32_t y) {
  const TSection* section = page.GetSection();
  if (section == nullptr || section->Params.ColumnCount <= 1 || !section->Params.LineBetween) return;
  const TPageParams& params = PageParamsOf(document_, page);
  TPageMargins margins;
  document_.GetPageMargins(params, page.PageIndex, margins);
  const int32_t zoom = document_.Zoom;
  // On screen a separator is one pixel at every zoom. Off-screen it is 20 twips, that is one
  // point, scaled with the zoom but at least one pixel so that it cannot vanish.
  const int32_t width = Offscreen() ? std::max(1, ApplyZoom(document_.TwipsToScreenPixels(20), zoom)) : 1;
  const int32_t top = y + ApplyZoom(params.TopMarginPx + page.HeaderIntrusion, zoom);
  // Separators end at the height the page's text uses, not at the bottom margin.
  const int32_t bottom = y + ApplyZoom(params.TopMarginPx + page.HeaderIntrusion + page.UsedHeight, zoom);
  const TColor color = SchemeColor(seAutoText);
  // Starts at 1 because separators stand between columns: three columns give two lines.
  for (int32_t c = 1; c < std::min(section->Params.ColumnCount, kMaxColumns); ++c) {
    TColumnInfo info;
    section->GetColumnBounds(c, info);
    // The column edge is measured from the left margin, so the margin is added after zooming; the
    // minimum keeps the line from starting beyond the page's right edge.
    const int32_t left = std::min(params.PageWidthZoomed,
                                  ApplyZoom(document_.TwipsToScreenPixels(info.LeftEdge), zoom) + margins.LeftZoomed);
    canvas_.FillRect({x + left + width / 2, top, x + left + width / 2 + width, bottom}, color);
  }
}

// Turns the document selection into indexes within the line. With FirstChar 40 and CharCount 20, a
// selection from 35 to 50 in the same paragraph gives 0 to 10. A line that holds the selected
// object gets no span.
std::optional<std::pair<int32_t, int32_t>> TPagePainter::SelectedSpan(const TPage& page, const TParLine& line) const {
  const TDocument& d = document_;
  if (!d.HasSelection() || line.Paragraph == nullptr || line.HoldsSelectedObject()) return std::nullopt;
  const int32_t index = line.Paragraph->Index;
  const TDocRange& s = d.Selection;
  if (index < s.Start.Paragraph || index > s.End.Paragraph) return std::nullopt;
  // Header and footer text shows it only in the story edited on this page.
  if (d.GetTextPart(index) == tpHeadersFooters) {
    if (d.HeaderFooterField() == nullptr || d.HeaderFooterPage != page.PageIndex) return std::nullopt;
    TDocRange story;
    d.GetHeaderFooterRange(story);
    if (index < story.Start.Paragraph || index > story.End.Paragraph) return std::nullopt;
  }
  // Only the first and last selected paragraphs use the selection's own offsets; a paragraph
  // between them is taken from 0 to its full length.
  const int32_t from = index == s.Start.Paragraph ? s.Start.Offset : 0;
  const int32_t to = index == s.End.Paragraph ? s.End.Offset : line.Paragraph->TextLength();
  const int32_t lineEnd = line.FirstChar + line.CharCount;
  // Touching is not overlapping: a selection that ends at 40 selects nothing on a line that begins
  // at 40.
  if (from >= lineEnd || to <= line.FirstChar) return std::nullopt;
  return std::make_pair(std::max(from, line.FirstChar) - line.FirstChar, std::min(to, lineEnd) - line.FirstChar);
}

// Draws one line without filling its background, so the caller must have prepared the strip. The
// neighbour flag marks a line redrawn just for its ink that reaches into another strip.
void TPagePainter::DrawLine(TPage& page, TParLine& line, int32_t x, int32_t y, bool extend, bool neighbour) {
  if (line.Paragraph == nullptr) return;
  const TParagraph& p = *line.Paragraph;
  const TPageParams& params = PageParamsOf(document_, page);
  TPageMargins margins;
  document_.GetPageMargins(params, page.PageIndex, margins);
  const int32_t zoom = document_.Zoom;
  const TRect rect = LineRect(page, line, x, y, extend);

  TLinePaintRequest request;
  // A negative Column means the line is not in a column, and its text then starts at the left
  // margin.
  request.Strip.TextOrigin = x + margins.LeftZoomed + (line.Column >= 0 ? ApplyZoom(line.GetColumnX(), zoom) : 0);
  request.Strip.CharX = LineCharXZoomed(line, zoom);
  request.StripHeight = rect.Height();
  request.OffsetY = rect.Top;
  request.ZoomPercent = zoom;
  request.Metrics = {line.GetSpaceBefore(), line.Ascent, line.TextAscent, line.Descent, 0};
  request.Colors = SchemePaintColors();
  request.Offscreen = Offscreen();
  request.SpecialSymbols = document_.Switch(TDocSwitch::ShowMarks) && !Offscreen();
  request.MarkTypes = options_.MarkTypes;
  request.Inactive = document_.IsParagraphInactive(p.Index);
  // A neighbour's own strip has not been refilled, so its selection and spell marks are left out
  // and just its text is drawn again.
  if (!request.Offscreen && !neighbour) {
    TSpellMarkState marks;
    marks.Flags = SpellFlags();
    marks.PrintPreview = document_.PrintPreview;
    marks.SpellingState = document_.SpellCheckState;
    marks.Typing = document_.Switch(TDocSwitch::TypedTextInserting);
    marks.Caret = {document_.Caret.Paragraph, document_.Caret.Offset};
    if (document_.WordNoted) {
      marks.HasUnmarkedPos = true;
      marks.UnmarkedPos = {document_.NotedWord.Start.Paragraph, document_.NotedWord.Start.Offset};
    }
    if (SpellMarksShown(marks) && line.Paragraph)
      request.SpellMarks = CollectLineSpellMarks(*line.Paragraph, document_.GetTextPart(p.Index) == tpHeadersFooters,
                                                 line.FirstChar, line.CharCount, marks, SpellMarkServices());
    request.Selection = SelectedSpan(page, line);
    if (request.Selection) {
      // The count is bounded by the measured positions and cannot fall below zero, so the loop
      // stays within the line's data. Without a selection the vector stays empty, which the line
      // painter reads as no italics.
      const int32_t count = std::min(std::max(line.CharCount, 0), static_cast<int32_t>(line.Positions.size()));
      request.ItalicChars.resize(static_cast<size_t>(count));
      for (int32_t i = 0; i < count; ++i) request.ItalicChars[static_cast<size_t>(i)] = line.IsItalicAt(i);
    }
  }
  {
    // The switch is set explicitly to On or Off, so a value left from elsewhere does not affect
    // this line. The inner block limits the setting to the painting.
    TSwitchGuard extendSwitch(document_, TDocSwitch::ExtendLastLine,
                              extend ? TSwitchGuard::TValue::On : TSwitchGuard::TValue::Off);
    TLinePainter painter(canvas_, *fonts_);
    // The flag is only raised here, never cleared, so drawing the line again without spell marks
    // leaves it set.
    if (painter.Paint(p, line, request)) line.Overflows = 1;
  }
}

// Repaints a single line. The background goes first because it fills the full page width, and the
// separators must follow at once since that fill erases them here.
void TPagePainter::PaintLine(TPage& page, TParLine& line, int32_t x, int32_t y, bool extend) {
  const TRect rect = LineRect(page, line, x, y, extend);
  PaintBackground(page, x, y, rect);
  PaintColumnSeparators(page, x, y);
  // Ink of neighbours reaching into this strip comes back too (the caller clips).
  const std::vector<TParLine*>& lines = page.Lines;
  // If the line is not in the page's list, the search gives the end and the line is drawn without
  // neighbours.
  const auto at = std::find(lines.begin(), lines.end(), &line);
  if (at != lines.end() && at != lines.begin()) {
    TParLine* before = *(at - 1);
    if (before && before->Overflows && before->Column == line.Column) DrawLine(page, *before, x, y, false, true);
  }
  DrawLine(page, line, x, y, extend);
  // Tested after DrawLine, which may just have raised the flag. Up to two following lines of the
  // same column are drawn again over the ink that reached them.
  if (at != lines.end() && line.Overflows)
    for (auto next = at + 1; next != lines.end() && next - at <= 2; ++next)
      if (*next && (*next)->Column == line.Column) DrawLine(page, **next, x, y, false, true);
}

void TPagePainter::PaintCaption(const TPage& page, bool footer, int32_t x, int32_t y, int32_t at) {
  const TField* field = footer ? page.Footer() : page.Header();
  if (field == nullptr) return;
  const TSection* section = page.GetSection();
  const TPageParams& params = PageParamsOf(document_, page);
  TPageMargins margins;
  document_.GetPageMargins(params, page.PageIndex, margins);
  std::u32string kind;
  // The first page of a section is one whose predecessor belongs to another section; page index 0
  // always counts.
  const bool firstOfSection = section && page.PageIndex > 0 && page.PageIndex < document_.PageCount()
                                  ? document_.Pages[static_cast<size_t>(page.PageIndex - 1)]->GetSection() != section
                                  : page.PageIndex == 0;
  // The first-page caption takes precedence over odd and even. PageIndex counts from zero, so
  // index 1 is the second page and is captioned as even.
  if (params.DifferentFirstPage && firstOfSection)
    kind = footer ? U"First Page Footer" : U"First Page Header";
  else if (params.DifferentOddEven)
    kind = page.PageIndex % 2 ? (footer ? U"Even Page Footer" : U"Even Page Header")
                              : (footer ? U"Odd Page Footer" : U"Odd Page Header");
  else
    kind = footer ? U"Footer" : U"Header";
  if (document_.SectionCount() > 1 && section) {
    std::u32string number;
    int32_t index = 0;
    while (index < document_.SectionCount() && &document_.Section(index) != section) ++index;
    for (char c : std::to_string(index + 1)) number.push_back(static_cast<char32_t>(c));
    kind = U"Section " + number + U" " + kind;
  }
  bool owned = false;
  // A field found in none of the section's own slots is taken over from before, which the
  // right-hand caption says.
  if (section)
    for (int slot = 0; slot < kHeaderFooterSlots; ++slot) owned = owned || section->HeaderFooter(slot) == field;
  const std::u32string same = owned ? U"" : U"Same as Previous";

  TCanvasStateGuard guard(canvas_);
  TFontDesc font;
  font.Family = "Liberation Sans";
  // The size does not follow the zoom, except that at 50 percent or less the 8 points shrink to 85
  // percent.
  const int32_t points = document_.Zoom <= 50 ? MulDiv(8, 85, 100) : 8;
  font.Size = std::max(1, MulDiv(points, document_.ScreenPixelsPerInch, 72));
  canvas_.SelectFont(font);
  canvas_.SetTextColor(SchemeColor(seAutoText));
  canvas_.SetBackMode(TBackMode::Transparent);
  const int32_t textWidth = params.PageWidthZoomed - margins.LeftZoomed - margins.RightZoomed;
  const TSize kindSize = canvas_.TextExtent(kind);
  const int32_t sameWidth = same.empty() ? 0 : canvas_.TextExtent(same).Width;
  // Captions are dropped whole rather than cut. Widths of 90 and 110 need 210 pixels, since a gap
  // of 10 is kept between them.
  if (textWidth - (same.empty() ? 0 : 10) < kindSize.Width + sameWidth) return;
  // A footer caption hangs below the given y, a header caption stands on it.
  const int32_t top = footer ? at : at - kindSize.Height;
  if (top < y || top + kindSize.Height > y + params.PageHeightZoomed) return;
  canvas_.TextOut({x + margins.LeftZoomed, top}, kind);
  if (!same.empty()) canvas_.TextOut({x + margins.LeftZoomed + textWidth - sameWidth, top}, same);
}

// Draws the header or footer of a page. While any header or footer is being edited on screen, each
// page that has such a field also gets the dashed frame and caption.
void TPagePainter::PaintStory(TPage& page, bool footer, int32_t x, int32_t y, const std::optional<TRegion>& update) {
  TField* field = footer ? page.Footer() : page.Header();
  const TPageParams& params = PageParamsOf(document_, page);
  const int32_t zoom = document_.Zoom;
  const bool editing = document_.HeaderFooterField() != nullptr && !Offscreen();
  if (editing && field) {
    TPageMargins margins;
    document_.GetPageMargins(params, page.PageIndex, margins);
    const TColor color = SchemeColor(seAutoText);
    if (!footer) {
      const int32_t top = y + ApplyZoom(document_.TwipsToScreenPixels(params.HeaderDistance), zoom);
      DrawDashedFrame(canvas_, {x + margins.LeftZoomed, top, x + params.PageWidthZoomed - margins.RightZoomed + 1,
                                y + ApplyZoom(params.TopMarginPx + page.HeaderIntrusion, zoom)}, color);
      PaintCaption(page, false, x, y, top);
    } else {
      const int32_t bottom = y + params.PageHeightZoomed - ApplyZoom(document_.TwipsToScreenPixels(params.FooterDistance), zoom);
      DrawDashedFrame(canvas_, {x + margins.LeftZoomed,
                                y + ApplyZoom(params.PageHeightPx - params.BottomMarginPx - page.FooterIntrusion, zoom),
                                x + params.PageWidthZoomed - margins.RightZoomed + 1, bottom}, color);
      PaintCaption(page, true, x, y, bottom);
    }
  }
  if (field == nullptr) return;
  int32_t first = 0, last = -1;
  if (!GetStoryParagraphs(document_, *field, first, last)) return;
  // The story being edited on this very page keeps its present layout. Otherwise its fields and
  // line tops are worked out anew for this page before drawing.
  const bool placedHere = document_.HeaderFooterField() == field && document_.HeaderFooterPage == page.PageIndex;
  if (!placedHere) {
    // Page fields show this page's values; the caret stays where it was.
    TSwitchGuard updating(document_, TDocSwitch::UpdatingHeaderFooterFields, TSwitchGuard::TValue::On);
    const TCaretPos caret = document_.Caret;
    // The page number, counted from one, and the section must be set before the field update that
    // follows.
    document_.FieldUpdatePage = page.PageIndex + 1;
    document_.SetFieldUpdateSection(&document_.GetSectionOfPage(page.PageIndex));
    PageFieldServices().UpdateStoryPageFields(document_, *field);
    document_.Caret = caret;
    const int32_t top = footer ? 0 : document_.TwipsToScreenPixels(params.HeaderDistance);
    const int32_t height = LayoutStoryParagraphs(document_, first, last, params, top);
    // A footer is laid out from 0 and then moved down to end at the footer distance. With a page
    // of 1056 pixels, a distance of 48 and a height of 40 the shift is 968, so the text ends at
    // 1008.
    if (footer) {
      const int32_t shift = document_.TwipsToScreenPixels(params.PageHeight) -
                            document_.TwipsToScreenPixels(params.FooterDistance) - height;
      for (int32_t i = first; i <= last; ++i)
        for (auto& line : document_.Paragraph(i).Lines) line->Top += shift;
    }
  }
  for (int32_t i = first; i <= last; ++i)
    for (auto& line : document_.Paragraph(i).Lines) {
      if (line->Height <= 0) continue;
      const TRect rect = LineRect(page, *line, x, y);
      // Culling applies to the screen only; off-screen each line with a height is drawn.
      if (!Offscreen() && (rect.Bottom < options_.PaintAreaTop || (update && !update->Meets(rect)))) continue;
      DrawLine(page, *line, x, y, false);
    }
}

void TPagePainter::Paint(TPage& page, int32_t x, int32_t y, const std::optional<TRegion>& update,
                         int32_t firstParagraph) {
  const TPageParams& params = PageParamsOf(document_, page);
  const TRect pageRect = RectOfSize(x, y, params.PageWidthZoomed, params.PageHeightZoomed);
  TCanvasStateGuard guard(canvas_);
  if (!Offscreen()) {
    TRegion clip(pageRect);
    if (update) clip = clip.Intersected(*update);
    // Leaves before any story is updated or laid out when nothing of the page needs painting.
    if (clip.IsEmpty()) return;
    canvas_.SetClipRegion(clip);
    PaintBackground(page, x, y, pageRect);
  }
  PaintStory(page, false, x, y, update);

  // Body lines: the page's lines outside the header/footer part.
  std::vector<TParLine*> body;
  for (TParLine* line : page.Lines)
    if (line && line->Paragraph && document_.GetTextPart(line->Paragraph->Index) != tpHeadersFooters)
      body.push_back(line);
  size_t start = 0;
  if (firstParagraph != kPaintAllParagraphs && !body.empty()) {
    // If no body line belongs to the given paragraph or a later one, painting starts at the last
    // line.
    start = body.size() - 1;
    for (size_t i = 0; i < body.size(); ++i)
      if (body[i]->Paragraph->Index >= firstParagraph) {
        // Steps back one line: if the paragraph first appears at index 5, painting starts at 4.
        start = i > 0 ? i - 1 : 0;
        break;
      }
  }
  for (size_t i = start; i < body.size(); ++i) {
    TParLine& line = *body[i];
    // Only the last body line outside columns may extend, and the flag is read before this pass
    // draws the line.
    const bool extend = i + 1 == body.size() && line.Column < 0 && line.Overflows;
    const TRect rect = LineRect(page, line, x, y, extend);
    if (!Offscreen()) {
      if (rect.Bottom < options_.PaintAreaTop) continue;
      // Stopping early relies on tops growing down the page. In columns a later line can stand
      // higher again, so those lines are checked one by one.
      if (line.Column < 0 && rect.Top > options_.PaintAreaBottom) break;
      if (update && !update->Meets(rect)) continue;
    }
    DrawLine(page, line, x, y, extend);
  }
  PaintColumnSeparators(page, x, y);
  PaintStory(page, true, x, y, update);
}

}  // namespace tavelmir
