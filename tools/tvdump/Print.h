#pragma once

// tvdump --print: a print run with the print dialog answered from the
// command line, to a PDF file or a printer.

#include <string>

namespace tavelmir {

class TDocument;

struct TPrintCommand {
  std::string Output;   // a PDF file; "-" sends the job to the printer itself
  std::string Printer;  // empty or "PDF file": no system printer
  std::string Range;    // the "Pages:" text; empty: all pages
  int PerSheet = 1;     // 1, 2, 4, 6, 8 or 16
};

// Returns the exit code: 0 printed, 1 failed, 2 bad arguments.
int PrintDocumentTo(TDocument& document, const TPrintCommand& command);

}  // namespace tavelmir
