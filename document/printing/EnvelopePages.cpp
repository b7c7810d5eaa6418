/*
 * Finds envelope pages by the built-in style number of their paragraphs and hands them to
 * printing. Detection looks at the selected paragraphs or, without a selection, at the caret's
 * page, and may move the caret to the end of the main text to look there. The page list and the
 * trailing count only read the document. The offer after printing takes such a count and works
 * through the document's selection, which it sets before running the frame's command and cancels
 * afterwards.
 */
#include "document/printing/EnvelopePages.h"

#include <algorithm>
#include <utility>

#include "document/layout/Page.h"
#include "document/layout/ParLine.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/printing/PrintFrame.h"
#include "document/view/Caret.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

namespace {

// A style index outside the style list counts as no envelope.
bool IsEnvelopeParagraph(const TDocument& document, const TParagraph& paragraph) {
  const int32_t style = paragraph.Format[psStyle];
  const TStyleList& styles = document.StyleList();
  if (style < 0 || style >= styles.Count()) return false;
  const int32_t number = styles[style].BuiltInNumber;
  return number == kEnvelopeAddressStyle || number == kEnvelopeReturnStyle;
}

// A caret page beyond the last page is pulled back to it. With no pages the result is still 0, so
// callers must check the page count before indexing.
int32_t CaretPage(const TDocument& document) {
  return std::clamp(document.Caret.Page, 0, std::max(document.PageCount() - 1, 0));
}

// Gives -1 when the paragraph has no lines yet or the line is not placed on a page.
int32_t PageOfLine(const TParagraph& paragraph, bool last) {
  if (paragraph.Lines.empty()) return -1;
  const TParLine& line = last ? *paragraph.Lines.back() : *paragraph.Lines.front();
  return line.Page != nullptr ? line.Page->PageIndex : -1;
}

// A selection made backwards is put in order first. While there is a selection, the caret's page
// is not considered.
bool EnvelopeAtSelectionOrCaretPage(const TDocument& document) {
  if (document.HasSelection()) {
    const int32_t first = std::min(document.Selection.Start.Paragraph, document.Selection.End.Paragraph);
    const int32_t last = std::max(document.Selection.Start.Paragraph, document.Selection.End.Paragraph);
    for (int32_t p = std::max(first, 0); p <= last && p < document.ParagraphCount(); ++p)
      if (IsEnvelopeParagraph(document, document.Paragraph(p))) return true;
    return false;
  }
  if (document.PageCount() == 0) return false;
  const TPage& page = *document.Pages[static_cast<size_t>(CaretPage(document))];
  return std::any_of(page.Paragraphs.begin(), page.Paragraphs.end(), [&](const TParagraphOnPageInfo& info) {
    return info.Paragraph != nullptr && IsEnvelopeParagraph(document, *info.Paragraph);
  });
}

}  // namespace

bool DetectSelectedEnvelope(TDocument& document) {
  if (document.GetTextPart(document.Caret.Paragraph) != tpMain) return false;
  if (EnvelopeAtSelectionOrCaretPage(document)) return true;
  if (document.HasSelection() || CountTrailingEnvelopePages(std::as_const(document)) <= 0) return false;
  const int32_t last = document.GetPartEnd(tpMain);
  // The caret stays at the end of the main text even if the search that follows finds nothing. An
  // empty paragraph gives position 0 instead of -1.
  document.MoveCaretTo(last, std::max(document.Paragraph(last).TextLength() - 1, 0), 0, kCaretCancelSelection);
  return EnvelopeAtSelectionOrCaretPage(document);
}

// The caret's page also serves when the selection lies outside the document, is not laid out, or
// its pages come out in reverse order.
std::vector<int32_t> SelectedEnvelopePages(const TDocument& document) {
  int32_t first = CaretPage(document), last = first;
  if (document.HasSelection()) {
    const int32_t a = std::min(document.Selection.Start.Paragraph, document.Selection.End.Paragraph);
    const int32_t b = std::max(document.Selection.Start.Paragraph, document.Selection.End.Paragraph);
    if (a >= 0 && b < document.ParagraphCount()) {
      const int32_t from = PageOfLine(document.Paragraph(a), false), to = PageOfLine(document.Paragraph(b), true);
      if (from >= 0 && to >= from) {
        first = from;
        last = to;
      }
    }
  }
  std::vector<int32_t> pages;
  for (int32_t page = first; page <= last && page < document.PageCount(); ++page) pages.push_back(page);
  return pages;
}

// Page index 0 is never counted, so a one-page document gives 0. With five pages and envelopes on
// indexes 1, 3 and 4 the result is 2, because index 2 ends the run.
int32_t CountTrailingEnvelopePages(const TDocument& document) {
  int32_t count = 0;
  for (int32_t page = document.PageCount() - 1; page >= 1; --page) {
    const TPage& p = *document.Pages[static_cast<size_t>(page)];
    const bool envelope = std::any_of(p.Paragraphs.begin(), p.Paragraphs.end(), [&](const TParagraphOnPageInfo& info) {
      return info.Paragraph != nullptr && IsEnvelopeParagraph(document, *info.Paragraph);
    });
    if (!envelope) break;
    ++count;
  }
  return count;
}

void OfferEnvelopePrinting(TDocument& document, int32_t envelopePages) {
  // At least one ordinary page must remain, which also keeps the index below in range: 5 pages
  // with 2 envelopes start at index 3.
  if (envelopePages <= 0 || envelopePages >= document.PageCount()) return;
  if (ShowOptionalMessageBox(OptionalMessage(kPrintEnvelopesMessage).Text, mkConfirmation, kPrintEnvelopesMessage) !=
      mrYes)
    return;
  // The envelope text: from the first paragraph of the first envelope page to the end of the main text.
  const TPage& first = *document.Pages[static_cast<size_t>(document.PageCount() - envelopePages)];
  const int32_t last = document.GetPartEnd(tpMain);
  // If the page's first paragraph is not found in the main text, only the last paragraph gets
  // selected.
  int32_t start = last;
  if (!first.Paragraphs.empty())
    for (int32_t p = 0; p <= last; ++p)
      if (&document.Paragraph(p) == first.Paragraphs.front().Paragraph) {
        start = p;
        break;
      }
  const int32_t end = std::max(document.Paragraph(last).TextLength() - 1, 0);
  document.MoveCaretTo(last, end, 0x7fffffff, 0);
  // The command works on the selection, so it is set before the call and cancelled only once the
  // call has returned.
  document.SetSelection(start, 0, last, end);
  PrintFrame().RunEnvelopesCommand();
  document.MoveCaretTo(last, end, 0, kCaretCancelSelection);
}

}  // namespace tavelmir
