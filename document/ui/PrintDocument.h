#pragma once

// The Print command: the print dialog, then a print run on the chosen
// printer or PDF file, with the questions of the run asked in message boxes
// and the two-sided prompt.

#include <QWidget>

namespace tavelmir {

class TDocument;
struct TPrintOptions;

// Returns true when pages were printed. Failures show their message.
bool PrintDocument(TDocument& document, TPrintOptions& options, QWidget* owner = nullptr);

}  // namespace tavelmir
