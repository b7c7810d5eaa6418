/*
 * Finds the paragraphs of a header or footer story, lays them out and places their lines on a
 * page. PlaceHeaderFooter first takes off earlier story lines, gets the paragraph range from
 * GetStoryParagraphs, builds the lines from a top of 0 and then shifts them to their final y.
 * UsedHeight is put back after both removing and adding, so story lines take no room from the
 * text.
 */
#include <algorithm>

#include "document/layout/PageFieldServices.h"
#include "document/layout/Pagination.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "foundation/Handles.h"
#include "foundation/Rounding.h"

namespace tavelmir {

namespace {

int32_t StoryTextWidth(const TPageParams& page) {
  return page.TextWidth > 0 ? page.TextWidth : std::max(0, page.PageWidth - page.LeftMargin - page.RightMargin);
}

bool IsFooterOf(const TDocument& document, const TField& story) {
  for (int32_t s = 0; s < document.SectionCount(); ++s) {
    const TSection& section = document.Section(s);
    if (section.HeaderFooter(hfFooter) == &story || section.HeaderFooter(hfEvenFooter) == &story ||
        section.HeaderFooter(hfFirstFooter) == &story)
      return true;
  }
  return false;
}

}  // namespace

// Through the field index when it knows the story, else by the story's field
// marks in the header/footer part (a document just read has no index yet).
bool GetStoryParagraphs(TDocument& document, const TField& story, int32_t& first, int32_t& last) {
  TDocRange range;
  PageFieldServices().GetFieldRange(document, story, range);
  const int32_t partStart = document.GetPartStart(tpHeadersFooters);
  const int32_t partEnd = document.GetPartEnd(tpHeadersFooters);
  // Clamping keeps paragraphs of other parts out when the indexed range reaches beyond the
  // header/footer part.
  first = std::max(range.Start.Paragraph, partStart);
  last = std::min(range.End.Paragraph, partEnd);
  if (first <= last && range.Start.Paragraph <= partEnd && range.End.Paragraph >= partStart) return true;
  first = -1;
  last = -1;
  for (int32_t i = partStart; i <= partEnd; ++i) {
    TRunWalker walker(document.Paragraph(i).Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (!item.IsRecord || static_cast<THandleTable::Handle>(item.Value) != story.Handle()) continue;
      if (item.Kind == rkFieldBegin && first < 0) first = i;
      if (item.Kind == rkFieldEnd && first >= 0) {
        last = i;
        return true;
      }
    }
  }
  return false;
}

int32_t LayoutStoryForPage(TDocument& document, TField* story, const TPageParams& page, int32_t top) {
  if (!story) return 0;
  int32_t first = 0, last = -1;
  if (!GetStoryParagraphs(document, *story, first, last)) return 0;
  return LayoutStoryParagraphs(document, first, last, page, top);
}

int32_t LayoutStoryParagraphs(TDocument& document, int32_t first, int32_t last, const TPageParams& page, int32_t top) {
  const int32_t width = StoryTextWidth(page);
  // A story may fill 80 percent of the page height: 800 pixels of a 1000-pixel page.
  const int32_t limit = MulDiv(document.TwipsToScreenPixels(page.PageHeight), 80, 100);
  int32_t height = 0;
  for (int32_t i = first; i <= last; ++i) {
    TParagraph& p = document.Paragraph(i);
    p.Index = i;
    p.BuildLines(width);
    for (auto& line : p.Lines) {
      line->Column = -1;
      line->SuppressedSpace = 0;
      // A line that would pass the limit stays in the list with height 0; a lower line after it
      // may still fit.
      if (height + line->Height > limit) line->Height = 0;
      line->Top = top + height;
      height += line->Height;
    }
  }
  return height;
}

void TPage::RemoveHeaderFooter() {
  // The story's lines never counted in the used height.
  const int32_t used = UsedHeight;
  // Walking backwards keeps the indexes still to be visited valid when an entry is taken out.
  for (int32_t i = static_cast<int32_t>(Paragraphs.size()) - 1; i >= 0; --i) {
    const TParagraphOnPageInfo& info = Paragraphs[static_cast<size_t>(i)];
    if (Document->GetTextPart(info.Paragraph->Index) == tpHeadersFooters) RemoveParagraph(i);
  }
  UsedHeight = used;
}

void TPage::PlaceHeaderFooter(TField* field) {
  RemoveHeaderFooter();
  if (!field || !Document) return;
  int32_t first = 0, last = -1;
  if (!GetStoryParagraphs(*Document, *field, first, last)) return;
  TSection& section = Document->GetSectionOfPage(PageIndex);
  const TPageParams& page = section.Page;
  const int32_t usedBefore = UsedHeight;
  const bool footer = IsFooterOf(*Document, *field);
  int32_t top = Document->TwipsToScreenPixels(page.HeaderDistance);
  // Laid out from 0 because a footer's top depends on its height: a page of 1100 pixels, a footer
  // distance of 50 and a story of 40 give 1010.
  const int32_t height = LayoutStoryForPage(*Document, field, page, 0);
  if (footer)
    top = Document->TwipsToScreenPixels(page.PageHeight) - Document->TwipsToScreenPixels(page.FooterDistance) -
          height;
  for (int32_t i = first; i <= last; ++i) {
    TParagraph& p = Document->Paragraph(i);
    for (auto& line : p.Lines) line->Top += top;
    if (p.GetLineCount() > 0) AddParagraphLines(p, 0, p.GetLineCount() - 1);
  }
  // The story's lines stand in the margin: the text's used height stays.
  UsedHeight = usedBefore;
}

}  // namespace tavelmir
