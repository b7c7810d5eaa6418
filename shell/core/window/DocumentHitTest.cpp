/*
 * Turns a point of the document view into a page, an area of that page, a line and the caret
 * positions on that line. HitTestDocument finds the page, then sorts the point into margin strips,
 * header and footer bands or text. StoryLineUnder picks the line while the header or footer under
 * the point is being edited, LineUnder in the body, and HitTestLine settles the horizontal part
 * from the boundaries HitLineOf collects. Points in the strips are moved into the text for the
 * line search, so they still get a nearby caret position. The last step gathers page measures for
 * a click-and-type plan.
 */
#include "shell/core/window/DocumentHitTest.h"

#include <algorithm>
#include <map>

#include "document/layout/LineBreaker.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/view/Caret.h"

namespace tavelmir {

namespace {

bool EndsLine(uint8_t c) { return c >= tcParagraphEnd && c <= tcPageBreak; }

// The boundaries a caret may take on the line (not past a break or mark
// that ends it), in zoomed pixels from the left margin, and its characters.
THitLine HitLineOf(const TParLine& line, int32_t zoom) {
  THitLine hit;
  const TParagraph& par = *line.Paragraph;
  int32_t end = line.FirstChar + line.CharCount;
  // CharCount includes the ending mark, which has no caret place behind it: a line from offset 10
  // with 5 characters, the last a paragraph end, gets end 14 instead of 15. The length test keeps
  // TextAt inside the paragraph's text.
  if (line.CharCount > 0 && end <= par.TextLength() && EndsLine(par.TextAt(end - 1))) --end;
  // There is one boundary more than characters: 4 characters give boundaries 0 to 4. A line
  // without positions gives -1, and both lists stay empty.
  const int32_t count = std::min<int32_t>(end - line.FirstChar, static_cast<int32_t>(line.Positions.size()) - 1);
  for (int32_t i = 0; i <= count; ++i) hit.Boundaries.push_back(LayoutXToZoomed(line.GetCharPos(i), zoom));
  for (int32_t i = 0; i < count; ++i) hit.Text.push_back(static_cast<char>(par.TextAt(line.FirstChar + i)));
  return hit;
}

TCaretPos PositionOn(const TParLine& line, int32_t page, int32_t index) {
  TCaretPos pos;
  pos.Paragraph = line.Paragraph->Index;
  pos.Offset = line.FirstChar + index;
  pos.LineHint = line.LineIndex;
  pos.Page = page;
  pos.Line = line.LineIndex;
  // X stays in unzoomed layout units; an index without a stored position gives 0 rather than a
  // read past the list.
  pos.X = index < static_cast<int32_t>(line.Positions.size()) ? line.GetCharPos(index) : 0;
  return pos;
}

// The line of the header or footer being edited under y: the lowest whose
// top is at or above y, else its first.
const TParLine* StoryLineUnder(TDocument& document, const TPage& page, int32_t y) {
  TDocRange story;
  document.GetHeaderFooterRange(story);
  const TParLine* first = nullptr;
  // Going from the bottom up, the first top at or above y is the lowest one, and without a match
  // the last line visited is the story's first.
  for (auto it = page.Lines.rbegin(); it != page.Lines.rend(); ++it) {
    const TParLine* line = *it;
    if (line == nullptr || line->Paragraph == nullptr) continue;
    const int32_t index = line->Paragraph->Index;
    if (index < story.Start.Paragraph || index > story.End.Paragraph) continue;
    if (document.ApplyZoomY(line->Top) <= y) return line;
    first = line;
  }
  return first;
}

// The line under y (zoomed pixels from the page top) among the page's body
// lines, and in a section of columns the one of the column nearer to x.
const TParLine* LineUnder(TDocument& document, const TPage& page, int32_t y, int32_t xFromMargin) {
  const TParLine* chosen = nullptr;
  // Ordered by column, so the spans and lines filled from it below share their indices.
  std::map<int32_t, const TParLine*> byColumn;
  for (auto it = page.Lines.rbegin(); it != page.Lines.rend(); ++it) {
    const TParLine* line = *it;
    if (line == nullptr || line->Paragraph == nullptr) continue;
    if (document.GetTextPart(line->Paragraph->Index) == tpHeadersFooters) continue;
    if (chosen == nullptr) {
      // A line starting below y is passed over unless it is the first on the page, which is taken
      // for want of a higher one.
      if (document.ApplyZoomY(line->Top) > y && it + 1 != page.Lines.rend()) continue;
      chosen = line;
      if (line->Column == -1) return chosen;
      byColumn[line->Column] = line;
      continue;
    }
    // Columns can be compared only within one section, so a line of another section, or one
    // without a column, ends the search.
    if (line->Column == -1 || &document.GetSectionOfParagraph(line->Paragraph->Index) !=
                                  &document.GetSectionOfParagraph(chosen->Paragraph->Index))
      break;
    // Each further column offers its lowest line that starts at or above y; higher lines of the
    // same column are ignored.
    if (!byColumn.count(line->Column) && document.ApplyZoomY(line->Top) <= y) byColumn[line->Column] = line;
  }
  if (chosen == nullptr) {
    // Every body line lies below y: the page's first.
    for (const TParLine* line : page.Lines)
      if (line && line->Paragraph && document.GetTextPart(line->Paragraph->Index) != tpHeadersFooters) return line;
    return nullptr;
  }
  if (byColumn.size() < 2) return chosen;
  std::vector<TColumnSpan> spans;
  std::vector<const TParLine*> lines;
  for (const auto& [column, line] : byColumn) {
    const int32_t left = document.ApplyZoomY(line->GetColumnX());
    spans.push_back({left, left + LayoutXToZoomed(line->AvailableWidth, document.Zoom)});
    lines.push_back(line);
  }
  const int nearer = NearerColumn(spans, xFromMargin);
  return nearer >= 0 ? lines[static_cast<size_t>(nearer)] : chosen;
}

}  // namespace

THitTestResult HitTestDocument(TDocument& document, TPoint point, bool clickAndTypeOption) {
  THitTestResult result;
  THitPages pages;
  pages.Count = [&] { return document.PageCount(); };
  // The right and bottom edges are excluded, so a point on an edge shared by two pages belongs to
  // one of them.
  pages.Contains = [&](int index, int32_t y) {
    TRect rect;
    document.GetPageRect(index, rect);
    return y >= rect.Top && y < rect.Bottom && point.X >= rect.Left && point.X < rect.Right;
  };
  pages.Bottom = [&](int index) {
    TRect rect;
    document.GetPageRect(index, rect);
    return rect.Bottom;
  };
  pages.FullyPaginated = [&] { return document.Switch(TDocSwitch::AllPagesBuilt); };
  // Pages are indexed from 0, so the current count is the index of the next page to lay out.
  pages.PaginateOne = [&] {
    const int32_t count = document.PageCount();
    document.Paginate(count, count, count);
  };
  const int index = FindHitPage(pages, point.Y);
  if (index < 0) return result;
  const TPage& page = *document.Pages[static_cast<size_t>(index)];
  result.Page = index;
  // A page without lines is reported by its index, but the area keeps its default of
  // haOutsidePages and no position is set.
  if (page.Lines.empty()) return result;

  // Relative to the page: the margin strips and the header and footer bands.
  const TSection* section = page.GetSection();
  const TPageParams& params = section ? section->Page : document.Section(0).Page;
  TPageMargins margins;
  document.GetPageMargins(params, index, margins);
  const int32_t zoom = document.Zoom;
  const int32_t x = point.X - page.Rect.Left;
  const int32_t pointY = point.Y - page.Rect.Top;
  // y may be moved for the line search, while pointY keeps the real height for the band tests and
  // click-and-type.
  int32_t y = pointY;
  const bool header = page.Header() != nullptr;
  const bool footer = page.Footer() != nullptr;
  const int32_t headerTop = document.ScaledTwipsToPixelsY(params.HeaderDistance, zoom);
  const int32_t footerBottom = params.PageHeightZoomed - document.ScaledTwipsToPixelsY(params.FooterDistance, zoom);
  const int32_t textBottom = params.TopMarginZoomed + document.ApplyZoomY(params.TextHeightPx);
  result.Area = haText;
  // With a header the strip stops at the header's top, otherwise at the text. For a strip of 96, a
  // point at 40 becomes haTopMargin and the search goes on at 97, just inside.
  const int32_t topStrip = header ? headerTop : params.TopMarginZoomed;
  if (y < topStrip) {
    result.Area = haTopMargin;
    y = topStrip + 1;
  }
  // Mirrors the top: with the strip starting at 1000, a point at 1040 is searched at 998.
  const int32_t bottomStrip = footer ? footerBottom : textBottom;
  if (pointY >= bottomStrip) {
    result.Area = haBottomMargin;
    y = bottomStrip - 2;
  }
  if (header && pointY >= headerTop && pointY < params.TopMarginZoomed) result.Area = haHeader;
  if (footer && pointY >= params.PageHeightZoomed - params.BottomMarginZoomed && pointY < footerBottom)
    result.Area = haFooter;
  // The band of the header or footer being edited on this page is its text.
  const TField* edited = document.HeaderFooterField();
  const bool inStory = edited != nullptr && document.HeaderFooterPage == index &&
                       ((result.Area == haHeader && page.Header() == edited) ||
                        (result.Area == haFooter && page.Footer() == edited));
  // A band that is not being edited returns below with its page and area but without a caret
  // position.
  if (inStory) result.Area = haText;
  if (result.Area == haHeader || result.Area == haFooter) return result;

  const int32_t xFromMargin = x - margins.LeftZoomed;
  const TParLine* line = inStory ? StoryLineUnder(document, page, y) : LineUnder(document, page, y, xFromMargin);
  if (line == nullptr) {
    result.Area = haOutsidePages;
    return result;
  }
  const int32_t lineTop = document.ApplyZoomY(line->Top);
  // This uses the moved y, so a point in the top strip can still count as level with the first
  // line.
  result.InLineHeight = y >= lineTop && y <= lineTop + line->GetPixelHeight();
  const int32_t columnX = line->Column == -1 ? 0 : document.ApplyZoomY(line->GetColumnX());
  const THitInLine hit = HitTestLine(HitLineOf(*line, zoom), xFromMargin - columnX, zoom);
  // Text on the line leaves a margin strip found above in place; a spot beside the line replaces
  // it.
  if (hit.Area != haText) result.Area = hit.Area;
  result.InLineWidth = hit.InLineWidth;
  result.Position = PositionOn(*line, index, hit.Position);
  result.UnderPoint = PositionOn(*line, index, hit.UnderPoint);
  result.CharPosition = result.Position;
  // The marker for no character passes through unshifted, as adding FirstChar would turn it into
  // an ordinary offset.
  result.CharPosition.Offset = hit.CharPosition == kHitNoCharacter ? kHitNoCharacter : line->FirstChar + hit.CharPosition;

  const TDocRange& selection = document.Selection;
  // Offset 40 is both the end of a line holding 0 to 39 and the start of the next, so a selection
  // beginning there must not claim a hit on the upper line.
  const bool selectionAfterLine = line->Paragraph->Index == selection.Start.Paragraph &&
                                  selection.Start.Offset >= line->FirstChar + line->CharCount;
  result.InSelection = result.InLineHeight && result.InLineWidth && document.HasSelection() &&
                       document.IsInSelection(result.UnderPoint) && !selectionAfterLine;

  // Lines in columns and the print preview get no click-and-type; ClickType keeps its default.
  if (line->Column != -1 || document.PrintPreview) return result;
  const TParagraph& par = *line->Paragraph;
  const int parIndex = par.Index;
  TClickTypeInput in;
  in.OptionOn = clickAndTypeOption;
  in.InPageArea = result.Area == haText || result.Area == haTopMargin || result.Area == haLeftOfLine ||
                  result.Area == haPastLineEnd || result.Area == haBottomMargin;
  in.InSelection = result.InSelection;
  in.Zoom = zoom;
  // Measured from the page edge like the margins below, unlike xFromMargin.
  in.X = x;
  in.Y = pointY;
  in.LeftMargin = margins.LeftZoomed;
  in.RightMargin = params.PageWidthZoomed - margins.RightZoomed;
  in.TopMargin = params.TopMarginZoomed;
  in.BottomMargin = textBottom;
  in.TextWidth = in.RightMargin - in.LeftMargin;
  in.LeftIndent = document.ScaledTwipsToPixelsX(par.Format[psLeftIndent], zoom);
  in.FirstIndent = document.ScaledTwipsToPixelsX(par.Format[psFirstIndent], zoom);
  in.RightIndent = document.ScaledTwipsToPixelsX(par.Format[psRightIndent], zoom);
  in.Alignment = par.Format[psAlignment];
  // The paragraph's own end mark counts as one character.
  in.EmptyParagraph = par.TextLength() <= 1;
  const bool lastLineOfParagraph = line->LineIndex == par.GetLineCount() - 1;
  // The size test comes first, so the next paragraph is looked up only within the main part.
  const bool lastOfMainText = document.GetTextPart(parIndex) == tpMain &&
                              (parIndex + 1 >= document.PartSize(tpMain) || document.GetTextPart(parIndex + 1) != tpMain);
  const bool lastOnPage = page.Lines.back() == line;
  // Paragraphs may be added after the end of the main text, or at the foot of a page where the
  // line closes its paragraph or ends with a break; elsewhere text would follow.
  in.MayAddParagraphs = (lastOfMainText && lastLineOfParagraph) ||
                        (lastOnPage && (lastLineOfParagraph || line->EndsWithBreak()));
  in.LineBottom = lineTop + line->GetPixelHeight();
  in.FirstAddedLine = line->GetPixelHeight();
  in.AddedLine = line->GetPixelHeight();
  in.LineStart = line->Positions.empty() ? 0 : LayoutXToZoomed(line->GetCharPos(0), zoom);
  in.HitParagraph = parIndex;
  result.ClickType = PlanClickAndType(in);
  return result;
}

}  // namespace tavelmir
