/*
 * Looks up the default printer's minimum margins through a shared cache, to which it supplies the
 * system printer as the source.
 */
#include "document/ui/DefaultPrinterMargins.h"

#include <memory>
#include <string>

#include "document/printing/MinimumMargins.h"

namespace tavelmir {

namespace {

class TSystemDefaultPrinter : public TDefaultPrinterSource {
 public:
  std::string Name() const override { return DefaultPrinterName(); }
  TPrinterMargins Margins(const TPrinterSheet& sheet) override {
    std::unique_ptr<TPrinter> printer = CreateDefaultPrinter();
    if (!printer) return {};
    // The sheet is set before the margins are read, so that the answer belongs to this size and
    // orientation.
    printer->SetUpSheet(sheet);
    return printer->MinimumMargins();
  }
};

}  // namespace

TPrinterMargins DefaultPrinterMinimumMargins(int32_t width, int32_t height, bool landscape) {
  static TSystemDefaultPrinter source;
  return MinimumMarginsCache().Get(source, width, height, landscape);
}

}  // namespace tavelmir
