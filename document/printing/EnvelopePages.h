#pragma once

// Envelopes attached to a document: pages at its end that hold an envelope
// address or return address. The Print command leaves them out of "all
// pages" and offers to print them afterwards through the Envelopes command.

#include <cstdint>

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

}  // namespace tavelmir
