// Envelope pages sent to a printer: each on the smallest paper that holds
// it, turned for the standing feeds and placed where the feed method puts
// the envelope in the tray.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Printer.h"

namespace tavelmir {

class TDocument;
struct TEnvelopeOptions;

// The sheet an envelope of that size (twips) prints on with the feed.
TPrinterSheet EnvelopeSheet(const std::vector<TPaperSize>& papers, int32_t width, int32_t height, int feed);

struct TEnvelopeJob {
  std::vector<int32_t> Pages;  // page indexes of the document, in order
  int32_t Copies = 1;
  bool Collate = true;
  std::string Title = "Tavelmir - Envelopes";
};

// Prints the pages (each copy in turn when collated, else each page as many
// times as there are copies). The document's zoom, switches and the palette
// come back on every exit; a printer failure aborts the job and throws.
// The sides printed.
int32_t PrintEnvelopePages(TDocument& document, TPrinter& printer, const TEnvelopeOptions& options,
                           const TEnvelopeJob& job);

}  // namespace tavelmir
