#pragma once

#include <memory>
#include <string>

// A printer as the print run needs it: a sheet set-up per page, the
// printable area, jobs and pages whose content is drawn on a canvas.
// platform/qt/QtPrinter implements it over QPrinter (a system printer or a
// PDF file); platform/fake/FakePrinter records for tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/Canvas.h"

namespace tavelmir {

enum class TPrinterDuplex { Unchanged, Simplex, LongSide, ShortSide };

struct TPrinterSheet {
  int32_t Width = 12240;  // twips, as oriented
  int32_t Height = 15840;
  bool Landscape = false;
  TPrinterDuplex Duplex = TPrinterDuplex::Unchanged;
  bool operator==(const TPrinterSheet&) const = default;
};

struct TPrinterMargins {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // twips
};

struct TPaperSize {
  int32_t Width = 0, Height = 0;  // twips, portrait
};

class TPrinter {
 public:
  virtual ~TPrinter() = default;
  virtual std::string Name() const = 0;
  // Pixels per inch of the canvases StartPage gives.
  virtual int32_t Resolution() const = 0;
  // The paper sizes the printer offers.
  virtual std::vector<TPaperSize> PaperSizes() const = 0;
  // Sets up the sheets of the pages started from now on.
  virtual void SetUpSheet(const TPrinterSheet& sheet) = 0;
  // The printer's unprintable edges of the current sheet.
  virtual TPrinterMargins MinimumMargins() const = 0;
  // Throws EError when the printer cannot start the job.
  virtual void StartJob(const std::string& title) = 0;
  // A white sheet side of the current set-up at Resolution().
  virtual TCanvas& StartPage() = 0;
  virtual void EndPage() = 0;
  virtual void EndJob() = 0;
  // Ends a job without printing what remains (after a failure).
  virtual void AbortJob() = 0;
};

// The printers of this machine, implemented over Qt's print support. A system
// printer given `outputFile` prints into that file through its own set-up.
std::unique_ptr<TPrinter> CreateSystemPrinter(const std::string& name, int32_t resolution = 300,
                                              const std::string& outputFile = {});
// The system's default printer; nullptr when there is none.
std::unique_ptr<TPrinter> CreateDefaultPrinter(int32_t resolution = 300);
// Its name; empty when there is none.
std::string DefaultPrinterName();
// Printing into a PDF file, where no printer is set up.
std::unique_ptr<TPrinter> CreatePdfFilePrinter(const std::string& fileName, int32_t resolution = 300);

}  // namespace tavelmir
