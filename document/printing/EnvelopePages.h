#pragma once

// Envelopes attached to a document: pages at its end that hold an envelope
// address or return address. The Print command leaves them out of "all
// pages" and offers to print them afterwards through the Envelopes command.

#include <cstdint>
#include <vector>

namespace tavelmir {

class TDocument;

// Built-in style numbers of the envelope address and return address styles.
inline constexpr int32_t kEnvelopeAddressStyle = 36;
inline constexpr int32_t kEnvelopeReturnStyle = 37;
// The optional message that offers the envelopes after printing.
inline constexpr int kPrintEnvelopesMessage = 18;

// Pages, counted from the last back to the second, that hold a paragraph of
// either style; stops at the first page without one.
int32_t CountTrailingEnvelopePages(const TDocument& document);

// After a run that printed pages: asks whether to print the envelopes too; on
// Yes their text is selected for the frame's Envelopes command, and the caret
// then goes to the end of the main text before its last mark.
void OfferEnvelopePrinting(TDocument& document, int32_t envelopePages);

// Whether envelopes stand at the selection (its paragraphs) or, without one,
// on the caret's page; the caret must be in the main text. When they do not
// and the document ends with envelope pages, the caret first goes to the end
// of the main text and that page is searched.
bool DetectSelectedEnvelope(TDocument& document);

// The pages to print for the envelopes selected: from the page of the first
// line of the selection's first paragraph to that of the last line of its
// last paragraph; without a selection, the caret's page.
std::vector<int32_t> SelectedEnvelopePages(const TDocument& document);

}  // namespace tavelmir
