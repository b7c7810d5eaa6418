#pragma once

#include <cstdint>
#include <string>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;

// What a format cannot keep of a range (widened to whole paragraphs) or, with
// none, of the whole document: Lost says whether anything is lost; Details
// lists the findings (MS Word 6.0/95 only).
struct TFormatLoss {
  bool Lost = false;
  std::string Details;
};
TFormatLoss ComputeFormatLoss(const TDocument& document, const TDocRange* range, int32_t format);

// TDocument.CheckSaveFormat: true when the caller must not save in the
// format (it cannot be written, or the user chose another format after the
// warning about lost formatting); false to go ahead. For the whole document
// the warning is given once, until ClearFormatLossWarning.
bool CheckSaveFormat(TDocument& document, const TDocRange* range, int32_t format);
void ClearFormatLossWarning(const TDocument& document);

}  // namespace tavelmir
