/*
 * Finds the page a scrolled view is showing and builds the text that names it. PageHintPage turns
 * a scroll position into a page index, or -1 when no page is laid out, and PageHintFor answers
 * that -1 with an empty string. Headings are recognised by paragraph style, not by text.
 */
#include "shell/core/window/PageHint.h"

#include <cstdlib>

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/Styles.h"
#include "shell/core/window/DocumentScrolling.h"

namespace tavelmir {

namespace {

bool IsHeadingParagraph(const TDocument& document, const TParagraph& paragraph) {
  const int32_t style = paragraph.Format[psStyle];
  const TStyleList& styles = document.StyleList();
  return styles.IsValidIndex(style) && IsHeadingStyle(styles[style]);
}

}  // namespace

int PageHintPage(const TDocument& document, std::int32_t position, std::int32_t textAreaHeight, int pagesPerRow) {
  const int count = document.PageCount();
  if (count == 0) return -1;
  const std::int64_t middle = std::int64_t{position} + textAreaHeight / 2;
  int best = 0;
  std::int64_t bestDistance = -1;
  // The step is at least 1, so a pagesPerRow of 0 cannot stall the loop; with more pages per row
  // the result is the first page of a row.
  for (int page = 0; page < count; page += std::max(1, pagesPerRow)) {
    TRect rect;
    document.GetPageRect(page, rect);
    const std::int64_t distance = std::llabs((std::int64_t{rect.Top} + rect.Bottom) / 2 - middle);
    // A tie also ends the walk, so the earlier page wins. Position 1000 and height 800 put the
    // middle at 1400; page centres 500, 1520 and 2540 give distances 900, 120 and 1140, so page 1
    // is returned.
    if (bestDistance >= 0 && distance >= bestDistance) break;
    best = page;
    bestDistance = distance;
  }
  return std::min(best, count - 1);
}

std::string PageHintFor(const TDocument& document, int page) {
  if (page < 0 || page >= document.PageCount()) return {};
  const TPage& onPage = *document.Pages[static_cast<size_t>(page)];
  const TParagraph* heading = nullptr;
  int32_t first = -1;
  for (const TParLine* line : onPage.Lines) {
    if (line == nullptr || line->Paragraph == nullptr) continue;
    const int32_t index = line->Paragraph->Index;
    if (document.GetTextPart(index) != tpMain) continue;
    if (first < 0) first = index;
    if (IsHeadingParagraph(document, *line->Paragraph)) {
      heading = line->Paragraph;
      break;
    }
  }
  // With no main text on the page first is still -1, so this loop does not run and the hint has no
  // heading.
  for (int32_t index = first - 1; heading == nullptr && index >= 0; --index)
    if (IsHeadingParagraph(document, document.Paragraph(index))) heading = &document.Paragraph(index);
  return PageHintText(page, heading ? ParagraphTextUtf8(*heading, FontManager()) : std::string());
}

}  // namespace tavelmir
