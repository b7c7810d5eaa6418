#include "document/printing/EnvelopePages.h"

#include <algorithm>

#include "document/layout/Page.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/printing/PrintFrame.h"
#include "document/view/Caret.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

namespace {

bool IsEnvelopeParagraph(const TDocument& document, const TParagraph& paragraph) {
  const int32_t style = paragraph.Format[psStyle];
  const TStyleList& styles = document.StyleList();
  if (style < 0 || style >= styles.Count()) return false;
  const int32_t number = styles[style].BuiltInNumber;
  return number == kEnvelopeAddressStyle || number == kEnvelopeReturnStyle;
}

}  // namespace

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
  if (envelopePages <= 0 || envelopePages >= document.PageCount()) return;
  if (ShowOptionalMessageBox(OptionalMessage(kPrintEnvelopesMessage).Text, mkConfirmation, kPrintEnvelopesMessage) !=
      mrYes)
    return;
  // The envelope text: from the first paragraph of the first envelope page to the end of the main text.
  const TPage& first = *document.Pages[static_cast<size_t>(document.PageCount() - envelopePages)];
  const int32_t last = document.GetPartEnd(tpMain);
  int32_t start = last;
  if (!first.Paragraphs.empty())
    for (int32_t p = 0; p <= last; ++p)
      if (&document.Paragraph(p) == first.Paragraphs.front().Paragraph) {
        start = p;
        break;
      }
  const int32_t end = std::max(document.Paragraph(last).TextLength() - 1, 0);
  document.MoveCaretTo(last, end, 0x7fffffff, 0);
  document.SetSelection(start, 0, last, end);
  PrintFrame().RunEnvelopesCommand();
  document.MoveCaretTo(last, end, 0, kCaretCancelSelection);
}

}  // namespace tavelmir
