#pragma once

// The Print command: the print dialog, then a print run on the chosen
// printer or PDF file, with the questions of the run asked in message boxes
// and the two-sided prompt.

#include <QWidget>
#include <string>

namespace tavelmir {

class TDocument;
struct TPrintOptions;

// How the run is asked for: by the Print command (the dialog), or from the
// command line, on a named printer without the dialog, or with the dialog
// confirmed at once.
struct TPrintRequest {
  enum TMode { Dialog, PrintTo, NoDialog } Mode = Dialog;
  std::string Printer;  // PrintTo
};

// Returns true when pages were printed. Failures show their message.
bool PrintDocument(TDocument& document, TPrintOptions& options, QWidget* owner = nullptr,
                   const TPrintRequest& request = {});

}  // namespace tavelmir
